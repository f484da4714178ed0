// Parsing a generated scene-like document of about 5 MB into a document
// model: our parser (and its careful reader alone) against tinyxml2 and
// pugixml on the same bytes, and the check of its numbers that Open runs. Each benchmark reports its throughput in the
// counter "MB" (10^6 bytes per second), the nodes its tree holds ("nodes":
// elements, attributes, text and other nodes as that library keeps them) and
// the heap its tree holds per node ("B/node"; for our parser the arena chunks
// and the copy of the input that the document holds).
#include "base/core/persist/FiniteNumbers.h"
#include "base/core/xml/ArenaChunkPool.h"
#include "base/core/xml/Document.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <tinyxml2.h>

#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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
std::string generateScene()
{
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
}

// The scene is generated in a child process and piped back, so that no
// parser runs on a heap left warm by the generator's document.
const std::string& sceneText()
{
    static const std::string kText = [] {
        int fds[2];
        if (pipe(fds) != 0)
            return generateScene();
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            const std::string scene = generateScene();
            for (size_t done = 0; done < scene.size();) {
                const ssize_t n = write(fds[1], scene.data() + done, scene.size() - done);
                if (n <= 0)
                    _exit(1);
                done += static_cast<size_t>(n);
            }
            _exit(0);
        }
        close(fds[1]);
        std::string scene;
        char buffer[1 << 16];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            scene.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        return scene;
    }();
    return kText;
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Our parsed documents take their arena chunks from blocks that earlier ones
// gave back, which the heap already counts as in use.
size_t ourMemoryInUse()
{
    return heapInUse() - AdvXMLParser::ArenaChunkPool::instance().keptBytes();
}

// Each benchmark starts with the memory that the one before freed given back.
void freshHeap()
{
    malloc_trim(0);
}

size_t countNodes(const XMLNode& node)
{
    size_t count = 1;
    if (node.isKindOf(XMLNode::ELEMENT_NODE))
        for (const auto& attribute : static_cast<const Element&>(node).getAttributes())
            count += countNodes(*attribute);
    if (node.isKindOf(XMLNode::ELEMENT_NODE) || node.isKindOf(XMLNode::ATTRIBUTE_NODE)
        || node.isKindOf(XMLNode::DOCUMENT_NODE))
        for (const auto& child : static_cast<const NodeContainer&>(node).getChildren())
            count += countNodes(*child);
    return count;
}

size_t countNodes(const tinyxml2::XMLNode* node)
{
    size_t count = 1;
    if (const tinyxml2::XMLElement* element = node->ToElement())
        for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next())
            ++count;
    for (const tinyxml2::XMLNode* child = node->FirstChild(); child; child = child->NextSibling())
        count += countNodes(child);
    return count;
}

size_t countNodes(pugi::xml_node node)
{
    size_t count = 1;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        ++count;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        count += countNodes(child);
    return count;
}

void reportTree(benchmark::State& state, size_t nodes, size_t heap)
{
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["B/node"] = nodes ? static_cast<double>(heap) / static_cast<double>(nodes) : 0.0;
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
    freshHeap();
    {
        const size_t before = ourMemoryInUse();
        auto document = Parser().parse(text);
        reportTree(state, countNodes(*document) - 1, ourMemoryInUse() - before);
    }
    for (auto _ : state) {
        auto document = Parser().parse(text);
        benchmark::DoNotOptimize(document.get());
    }
    report(state, text.size());
}

// The byte-by-byte reader that checks and explains errors: the speed the
// parser had before it gained its quick scanner.
void BM_AdvXMLParserCareful(benchmark::State& state)
{
    const std::string& text = sceneText();
    freshHeap();
    {
        const size_t before = ourMemoryInUse();
        auto document = Parser().parseCarefully(text.data(), text.size());
        reportTree(state, countNodes(*document) - 1, ourMemoryInUse() - before);
    }
    for (auto _ : state) {
        auto document = Parser().parseCarefully(text.data(), text.size());
        benchmark::DoNotOptimize(document.get());
    }
    report(state, text.size());
}

// The check Open runs over a parsed scene before giving up the one open (no
// number that is not finite): its cost beside the parse above.
void BM_NonFiniteCheck(benchmark::State& state)
{
    const std::string& text = sceneText();
    const auto document = Parser().parseCarefully(text.data(), text.size());
    for (auto _ : state)
        refuseNonFiniteNumbers(document->getRootElement());
    report(state, text.size());
}

void BM_TinyXML2(benchmark::State& state)
{
    const std::string& text = sceneText();
    freshHeap();
    {
        const size_t before = heapInUse();
        tinyxml2::XMLDocument document;
        document.Parse(text.data(), text.size());
        reportTree(state, countNodes(&document) - 1, heapInUse() - before);
    }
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
    freshHeap();
    {
        const size_t before = heapInUse();
        pugi::xml_document document;
        document.load_buffer(text.data(), text.size());
        reportTree(state, countNodes(document) - 1, heapInUse() - before);
    }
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
BENCHMARK(BM_AdvXMLParserCareful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NonFiniteCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyXML2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugiXML)->Unit(benchmark::kMillisecond);
