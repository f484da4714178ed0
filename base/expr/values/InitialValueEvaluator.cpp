/*
 * Keeps the evaluator in one atomic pointer shared by all threads; the release store pairs with
 * the acquire load, so readers see a fully built evaluator.
 */
#include "base/expr/values/InitialValueEvaluator.h"

#include <atomic>

namespace ExprParser {

namespace {

std::atomic<InitialValueEvaluator*> installedEvaluator{nullptr};

} // namespace

InitialValueEvaluator* InitialValueEvaluator::getInstalled()
{
    return installedEvaluator.load(std::memory_order_acquire);
}

void InitialValueEvaluator::install(InitialValueEvaluator* evaluator)
{
    installedEvaluator.store(evaluator, std::memory_order_release);
}

} // namespace ExprParser
