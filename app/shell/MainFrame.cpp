/*
 * Joins the Form, the document, the viewport and the key mapping into the main window. Commands
 * from the window pass through a replaceable sink, and resizes pass to the viewport, which fills
 * the client area. The frame made last is reachable through one file-wide pointer. Default folders
 * are not kept here but read and written through the application's profile.
 */
#include "app/shell/MainFrame.h"

#include "app/shell/DefaultFolders.h"
#include "app/shell/OrvActionApp.h"
#include "app/shell/OrvActionDoc.h"
#include "app/views/viewport/RenderView.h"
#include "base/core/errors/QXException.h"
#include "base/core/persist/FileProject.h"
#include "base/core/util/ConsoleLine.h"
#include "platform/ui/AcceleratorTable.h"
#include "platform/ui/Form.h"
#include "platform/ui/FrameView.h"
#include "platform/ui/screens/Screens.h"

namespace {

MainFrame* g_mainFrame = nullptr;

// A widget gives position and size, while a Rect takes edges: left 100 and width 1024 give a right
// edge of 1124.
platform::ui::Rect boundsOf(const platform::ui::Widget& widget)
{
    return {widget.left(), widget.top(), widget.left() + widget.width(), widget.top() + widget.height()};
}

} // namespace

MainFrame::MainFrame(OrvActionDoc& document, std::string caption)
    : m_document(document), m_window(std::make_unique<platform::ui::Form>(caption))
{
    g_mainFrame = this;
    m_window->setClientSize(kDefaultClientWidth, kDefaultClientHeight);
    m_window->onResize([this](int width, int height) { layoutView(width, height); });
    // The sink is looked up when a command arrives, so it may be set or replaced after
    // construction; while there is none, commands are dropped.
    platform::ui::setCommandSink(*m_window, [this](int commandId) {
        if (m_commandSink)
            m_commandSink(commandId);
    });
    loadKeyboardProfiles();
}

MainFrame::~MainFrame()
{
    // A frame made later may have taken the pointer already, and then it must stay.
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

MainFrame* MainFrame::getInstance()
{
    return g_mainFrame;
}

void MainFrame::loadKeyboardProfiles()
{
    try {
        // The path lookup stands inside the try too, so a QXException from either step does not
        // stop the constructor.
        m_keyMapping.load(FileProject::getInstance().getImportPath(KeyMappingManager::kProfilesFileType,
                                                                   KeyMappingManager::kProfilesFileName));
    } catch (const QXException& error) {
        // The standard profile stays; the person still has every command.
        printConsoleLine(error.what());
    }
}

void MainFrame::show()
{
    m_window->show();
}

void MainFrame::rebuildAccelerators()
{
    platform::ui::setAccelerators(*m_window, m_keyMapping.getAcceleratorTable());
}

void MainFrame::setCommandSink(std::function<void(int commandId)> sink)
{
    m_commandSink = std::move(sink);
}

void MainFrame::OnFullScreen()
{
    m_fullScreen = !m_fullScreen;
    if (m_fullScreen) {
        // Taken before the window moves, since leaving full-screen mode restores these bounds.
        m_normalBounds = boundsOf(*m_window);
        const auto screens = platform::ui::Screens::list();
        platform::ui::Rect screen = m_normalBounds;
        // The window's top-left corner picks the screen, right and bottom edges excluded: with
        // screens spanning 0 to 1920 and 1920 to 3840, a corner at 1920 belongs to the second.
        for (const auto& each : screens)
            if (each.bounds.left <= m_normalBounds.left && m_normalBounds.left < each.bounds.right &&
                each.bounds.top <= m_normalBounds.top && m_normalBounds.top < each.bounds.bottom)
                screen = each.bounds;
        // A corner on no screen, say just left of the only one, falls back to the first screen
        // listed; with no screens the window keeps its bounds.
        if (screen == m_normalBounds && !screens.empty())
            screen = screens.front().bounds;
        m_window->setBounds(screen.left, screen.top, screen.width(), screen.height());
    } else {
        m_window->setBounds(m_normalBounds.left, m_normalBounds.top, m_normalBounds.width(),
                            m_normalBounds.height());
    }
    if (m_renderView)
        m_renderView->setFullScreen(m_fullScreen);
}

void MainFrame::layoutView(int clientWidth, int clientHeight)
{
    // A resize may come before a view is set or while it has no window.
    if (m_renderView && m_renderView->getWindow())
        m_renderView->getWindow()->setBounds(0, 0, clientWidth, clientHeight);
}

void MainFrame::setRenderView(RenderView* view)
{
    m_renderView = view;
    if (view) {
        // A view set late has missed earlier mode switches and resizes, so it gets the present
        // state at once.
        view->setFullScreen(m_fullScreen);
        layoutView(m_window->clientWidth(), m_window->clientHeight());
    }
}

void MainFrame::showViewportContextMenu(ScreenPoint)
{
}

bool MainFrame::isSceneDocument()
{
    return m_document.getDocumentKind() == OrvActionDoc::kSceneDocument;
}

bool MainFrame::isCharacterDocument()
{
    return m_document.getDocumentKind() == OrvActionDoc::kCharacterDocument;
}

platform::ui::Rect MainFrame::getWindowRect()
{
    return boundsOf(*m_window);
}

std::string MainFrame::getProfilePath(const std::string& key)
{
    const OrvActionApp* app = OrvActionApp::getInstance();
    // Without an application or a profile the answer is an empty string.
    return app && app->getProfile() ? DefaultFolders::read(*app->getProfile(), key) : std::string();
}

void MainFrame::setProfilePath(const std::string& key, const std::string& folder)
{
    const OrvActionApp* app = OrvActionApp::getInstance();
    // Without a profile to hold it, the folder is dropped silently.
    if (app && app->getProfile())
        DefaultFolders::write(*app->getProfile(), key, folder);
}
