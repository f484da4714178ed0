// Fuzz entry point of the dotXSI scene reader: any bytes are read or refused
// with an error, and a file that reads is written back byte for byte, then
// reads again.
#include "platform/xsi/IKRoot.h"
#include "platform/xsi/Scene.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

std::string ReadBack(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Touch(const platform::xsi::Scene& scene)
{
    // Walk what a caller would walk, so the handles see every input too.
    platform::xsi::Model root = scene.root();
    if (!root)
        return;
    std::string names = root.name();
    for (const platform::xsi::Model& child : root.children()) {
        names += child.name();
        if (platform::xsi::Transform transform = child.transform())
            for (const platform::xsi::FCurve& curve : transform.curves())
                (void)curve.valueAtPreviousFrame(1.5f);
        if (platform::xsi::IKRoot chain = child.ikRoot())
            (void)chain.joints();
    }
    if (platform::xsi::SceneInfo info = scene.sceneInfo())
        (void)info.frameRate();
    if (platform::xsi::CoordinateSystem axes = scene.coordinateSystem())
        (void)axes.upAxis();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One folder for the whole run, removed when the process ends.
    static const struct Folder {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("xsi-fuzz-" + std::to_string(::getpid()));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } kFolder;
    const std::filesystem::path input = kFolder.path / "input.xsi";
    const std::filesystem::path output = kFolder.path / "output.xsi";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    platform::xsi::Scene scene;
    if (scene.open(input) != platform::xsi::Status::Ok)
        std::abort();
    const platform::xsi::Status read = scene.read();
    if (scene.close() != read)
        std::abort();
    if (read != platform::xsi::Status::Ok) {
        if (scene.lastError().problem.empty())
            std::abort();
        return 0;
    }
    Touch(scene);
    if (scene.write(output) != platform::xsi::Status::Ok || ReadBack(output) != bytes)
        std::abort();
    platform::xsi::Scene again;
    if (again.open(output) != platform::xsi::Status::Ok || again.read() != platform::xsi::Status::Ok)
        std::abort();
    return 0;
}
