/*
 * Turns a figure type into the bytes of its file and back. Saving checks the type before anything
 * is written, and loading reads the whole file before parsing it. Whatever runtime error parsing
 * raises reaches the caller as a TarnockFileError that names the file.
 */
#include "tarnock/FigureTypeFile.h"

#include "platform/os/ByteReader.h"
#include "platform/os/ByteWriter.h"
#include "platform/os/EndOfBytes.h"
#include "tarnock/FileBytes.h"
#include "tarnock/TarnockFileError.h"

using platform::os::ByteReader;
using platform::os::ByteWriter;

std::string BuildFigureTypeFile(const TFigureType& type)
{
    // Both checks run before the first byte is produced, so a rejected type never reaches
    // WriteFileBytes.
    if (auto problem = type.StructureProblem())
        throw std::logic_error("cannot store the figure type: " + *problem);
    if (auto problem = type.ValueProblem())
        throw std::logic_error("cannot store the figure type: " + *problem);
    ByteWriter out;
    out.writeU8(kFigureFileVersion);
    type.SaveToStream(out);
    return out.take();
}

void SaveFigureTypeFile(const TFigureType& type, const std::filesystem::path& file)
{
    WriteFileBytes(file, BuildFigureTypeFile(type));
}

TFigureType ReadFigureTypeFile(std::string_view bytes, const std::filesystem::path& file)
{
    ByteReader in(bytes);
    TFigureType type;
    try {
        if (in.readU8() != kFigureFileVersion)
            throw TarnockFileError(file, kStkNotCompatible);
        type.LoadFromStream(in);
    } catch (const platform::os::EndOfBytes&) {
        throw TarnockFileError(file, kStkNotCompatible, "the file ends too early");
    } catch (const TarnockFileError&) {
        // Passes the version error on as it is, so the handler below can't wrap it a second time.
        throw;
    } catch (const std::runtime_error& e) {
        throw TarnockFileError(file, kStkNotCompatible, e.what());
    }
    return type;
}

TFigureType LoadFigureTypeFile(const std::filesystem::path& file)
{
    return ReadFigureTypeFile(ReadFileBytes(file), file);
}
