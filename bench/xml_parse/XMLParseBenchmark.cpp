// Parsing a generated scene-like document of about 5 MB into a document
// model: our parser against tinyxml2 and pugixml on the same bytes. Each
// benchmark reports its throughput in the counter "MB" (10^6 bytes per second).
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using namespace AdvXMLParser;

void addJointChain(Element& parent, std::mt19937& rng, int depth, int& counter)
{
    std::uniform_real_distribution<double> angle(-3.14159, 3.14159);
    Element& joint = parent.addElement("Joint");
    joint.addAttribute("name").setValue("Joint_" + std::to_string(counter++));
    joint.addAttribute("type").setValue(depth % 2 ? "Hinge" : "TwistSwing");
    Element& matrix = joint.addElement("TransformMatrix");
    for (const char* axis : {"x", "y", "z", "w"}) {
        float value = static_cast<float>(angle(rng));
        uint32_t bits;
        static_assert(sizeof bits == sizeof value);
        __builtin_memcpy(&bits, &value, sizeof bits);
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08X", bits);
        matrix.addAttribute(axis).setFloatValue(value);
        matrix.addAttribute(std::string("b") + axis).setValue(hex);
    }
    Element& limit = joint.addElement("Limit");
    limit.addAttribute("low").setDoubleValue(angle(rng));
    limit.addAttribute("high").setDoubleValue(angle(rng));
    joint.addElement("Description").setValue("Joint & limb <" + std::to_string(depth) + "> of the \"rig\"");
    if (depth > 0)
        addJointChain(joint.addElement("ChildNodes"), rng, depth - 1, counter);
}

// A scene written by our own writer, the way the program saves one: tab
// indentation, decimal and hexadecimal floats, names, text with escapes.
const std::string& sceneText()
{
    static const std::string text = [] {
        const size_t target = 5u * 1000u * 1000u;
        Document document("Scene");
        Element& scene = document.getRootElement();
        scene.addAttribute("releaseVersion").setIntValue(18);
        std::mt19937 rng(5);
        int counter = 0;
        std::string out;
        for (int character = 0;; ++character) {
            Element& element = scene.addElement("Character");
            element.addAttribute("name").setValue("Character " + std::to_string(character));
            element.addElement("Notes").setValue("Generated character number " + std::to_string(character)
                                                 + " with a chain of joints; caf\xc3\xa9 & co.");
            addJointChain(element.addElement("ChildNodes"), rng, 12, counter);
            if (character % 50 == 49) {
                out.clear();
                XMLFormatter formatter(out, std::nullopt, XMLFormatter::VERBATIM);
                document.write(formatter);
                if (out.size() >= target)
                    return out;
            }
        }
    }();
    return text;
}

void report(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
    state.counters["MB"] = benchmark::Counter(static_cast<double>(bytes) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AdvXMLParser(benchmark::State& state)
{
    const std::string& text = sceneText();
    for (auto _ : state) {
        auto document = Parser().parse(text);
        benchmark::DoNotOptimize(document.get());
    }
    report(state, text.size());
}

void BM_TinyXML2(benchmark::State& state)
{
    const std::string& text = sceneText();
    for (auto _ : state) {
        tinyxml2::XMLDocument document;
        if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
            state.SkipWithError("tinyxml2 could not parse the scene");
            break;
        }
        benchmark::DoNotOptimize(document.RootElement());
    }
    report(state, text.size());
}

void BM_PugiXML(benchmark::State& state)
{
    const std::string& text = sceneText();
    for (auto _ : state) {
        pugi::xml_document document;
        if (!document.load_buffer(text.data(), text.size())) {
            state.SkipWithError("pugixml could not parse the scene");
            break;
        }
        benchmark::DoNotOptimize(document.first_child());
    }
    report(state, text.size());
}

} // namespace

BENCHMARK(BM_AdvXMLParser)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyXML2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiXML)->Unit(benchmark::kMillisecond);
