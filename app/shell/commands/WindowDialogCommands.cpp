/*
 * Carries out the commands that open tool and option dialogs, a drawing benchmark and a scene
 * save. Windows, panes and managers are fetched through the callbacks in m_links on each call, not
 * kept, so they may be made or replaced between commands. A command whose main object is missing
 * returns without effect, while secondary ones are passed on as null.
 */
#include "app/shell/commands/WindowDialogCommands.h"

#include "app/dialogs/AVIToolsDialog.h"
#include "app/dialogs/UndoHistoryDialog.h"
#include "app/dialogs/display/AdvRenderOptions.h"
#include "app/dialogs/batch/BatchModeDialog.h"
#include "app/shell/commands/CommandWindow.h"
#include "app/shell/commands/SelectionServices.h"
#include "app/shell/keyboard/KeyboardOptions.h"
#include "app/views/MainFrameInterface.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "base/core/errors/QXException.h"
#include "platform/ui/Widget.h"
#include "platform/ui/framework/WaitCursor.h"

#include <chrono>
#include <iostream>
#include <utility>

WindowDialogCommands::WindowDialogCommands(CommandWindow& window, SelectionServices& selection, Links links)
    : m_window(window), m_selection(selection), m_links(std::move(links))
{
}

void WindowDialogCommands::OnBatchMode()
{
    BatchModeDialog batch;
    if (m_links.confirmSceneChanges)
        batch.setRunQuestion(m_links.confirmSceneChanges);
    batch.DoModal();
    // Asked once the modal dialog has ended, when it is settled whether a job replaced the scene;
    // the dialog object still lives to answer.
    if (batch.hasReplacedScene() && m_links.newScene)
        m_links.newScene();
}

void WindowDialogCommands::OnAviTools()
{
    if (!m_links.viewSize)
        return;
    AVIToolsDialog tools(*m_links.viewSize);
    tools.DoModal();
}

void WindowDialogCommands::OnKeyboard()
{
    m_window.prepareForRun();
    m_selection.selectSelectionTool();
    KeyboardOptionsRequest request;
    request.manager = m_links.keyMappings ? m_links.keyMappings() : nullptr;
    request.rebuildAccelerators = m_links.rebuildAccelerators;
    runKeyboardOptions(request);
}

void WindowDialogCommands::OnStressTestTimeRuler()
{
    MultiTrackView::TriggeredEventView* timeline = m_links.timeline ? m_links.timeline() : nullptr;
    if (!timeline)
        return;
    std::cout << kStressTestStart << std::endl;
    const platform::ui::WaitCursor wait;
    // The steady clock cannot jump when the system time is changed during the run.
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kStressTestRedraws; ++i)
        timeline->paint();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    // The total is divided by the number of redraws: 2500 ms over 1000 redraws is written as
    // 2.5ms.
    std::cout << kStressTestResult << spent.count() / kStressTestRedraws << "ms" << std::endl;
}

void WindowDialogCommands::OnSaveScene()
{
    if (!m_links.saveScene)
        return;
    try {
        m_links.saveScene();
    } catch (const QXException& failure) {
        std::cout << failure.what() << '\n';
    }
}

void WindowDialogCommands::OnDisplayOptions()
{
    AdvRenderOptions* options = m_links.displayOptions ? m_links.displayOptions() : nullptr;
    if (!options)
        return;
    // Comes after the null check, so that without the dialog the run and the current tool are left
    // alone.
    m_window.prepareForRun();
    m_selection.selectSelectionTool();
    // The context is set on each opening and before the pages are prepared, so the pages work on
    // the present renderer and panes.
    options->setContext(m_links.renderer ? m_links.renderer() : nullptr, m_links.timeline ? m_links.timeline() : nullptr,
                        m_links.nodeView ? m_links.nodeView() : nullptr,
                        m_links.propertiesDriver ? m_links.propertiesDriver() : nullptr);
    options->preparePages();
    options->showAndActivate();
}

void WindowDialogCommands::OnUndoHistory()
{
    UndoHistoryDialog* history = m_links.undoHistory ? m_links.undoHistory() : nullptr;
    if (!history)
        return;
    if (platform::ui::Widget* window = history->dialog().window()) {
        const platform::ui::Rect owner = m_window.frameInterface().getWindowRect();
        // Half the spare width and height goes on each side: an owner at left 100, 1000 wide, puts
        // a 400 wide window at 400. A window larger than its owner gets a negative offset and
        // sticks out evenly.
        window->moveTo(owner.left + (owner.width() - window->width()) / 2,
                       owner.top + (owner.height() - window->height()) / 2);
    }
    history->show();
}
