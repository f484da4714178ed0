/*
 * Builds a small fixed-size dialog whose picture is drawn in code when the window is constructed,
 * so it needs no image file. The constructor places each control once and wires the link and OK;
 * showModal() can then run the same form any number of times.
 */
#include "tarnock/gui/AboutWindow.h"

#include "platform/ui/Cursor.h"
#include "platform/ui/dialogs/Dialogs.h"
#include "tarnock/FigureTypeTable.h"
#include "tarnock/TFigures.h"
#include "platform/ui/Canvas.h"

using namespace platform::ui;

namespace {

// The box's picture: a stickman.
Image Picture()
{
    FigureTypeTable types;
    TFigure figure;
    figure.SetFigureType(types, 1);
    // At half size, with (32, 56) as the position, the figure sits in the middle of the 64-pixel
    // width and 8 pixels above the bottom edge.
    figure.Scale = 0.5f;
    figure.PlaceHandles(types, {32, 56});
    Image image(64, 64);
    image.fill(Color::white());
    Canvas canvas(image);
    figure.Draw(types, canvas, 1.0f);
    return image;
}

} // namespace

AboutWindow::AboutWindow(const std::string& version, const std::string& date)
    : m_form("About", Form::Border::Dialog),
      m_picture(m_form),
      m_version(m_form, version),
      m_createdBy(m_form, "Created by"),
      m_date(m_form, date),
      m_link(m_form, kWebPage),
      m_ok(m_form, "OK")
{
    m_form.setClientSize(300, 170);
    m_picture.setImage(Picture());
    m_picture.setBounds(16, 16, 64, 64);
    m_version.setBounds(96, 16, 190, 20);
    m_createdBy.setBounds(96, 44, 190, 20);
    m_link.setBounds(96, 64, 190, 20);
    m_date.setBounds(96, 92, 190, 20);
    m_ok.setBounds(112, 130, 75, 26);
    m_ok.setDefault(true);
    m_link.setTextColor(Color{0, 0, 255});
    setCursor(m_link, CursorShape::Hand);
    m_link.onClick([] { openUrl(kWebPage); });
    // Ends the loop that showModal() waits in; the result 1 is not read there.
    m_ok.onClick([this] { m_form.endModal(1); });
}

void AboutWindow::showModal()
{
    m_form.centre();
    m_form.runModal();
}
