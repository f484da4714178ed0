// Fuzz entry point of the figure-type file reader: whatever loads is stored
// again, read back, posed and drawn.
#include "tarnock/FigureTypeFile.h"
#include "tarnock/FigureTypeTable.h"
#include "tarnock/TFigure.h"
#include "tarnock/TarnockFileError.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// TarnockFileError is the one accepted refusal; another exception escapes and ends the run, as
// abort does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const TFigureType type = ReadFigureTypeFile(bytes, "fuzz.stk");
        const std::string stored = BuildFigureTypeFile(type);
        // Compares two stored forms, not the raw input, so it asks only that writing gives the
        // same bytes after a reread.
        if (BuildFigureTypeFile(ReadFigureTypeFile(stored, "again.stk")) != stored)
            std::abort();
        // A new table for each input keeps entries from piling up between calls.
        FigureTypeTable table;
        TFigure figure;
        figure.SetFigureType(table, table.Add(type, "fuzz"));
        // The centre of the 64 by 64 image, and the point that the hit test below probes.
        figure.PlaceHandles(table, {32, 32});
        figure.RotateSegment(table, 0, 0.5);
        platform::ui::Image image(64, 64);
        platform::ui::Canvas canvas(image);
        figure.Draw(table, canvas, 1.0f);
        figure.DrawHandles(table, canvas, 0x0000FF, 0x0088FF);
        figure.HandleAtPoint(table, 32, 32);
    } catch (const TarnockFileError&) {
    }
    return 0;
}
