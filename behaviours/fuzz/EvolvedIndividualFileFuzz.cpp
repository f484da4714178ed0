// Fuzz entry point of the evolved-individual file reader (".qxi"), with the
// interpreter kinds of the tests registered: any bytes either load or raise
// the reader's own errors; what loads saves and loads again to the same
// text.
#include "behaviours/EvolvedIndividual.h"
#include "behaviours/tests/BehaviourTestSupport.h"
#include "tests/support/FuzzTextRoundTrip.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    behaviourtest::registerOnce();
    fuzzsupport::checkTextRoundTrip<EvolvedIndividual>(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
