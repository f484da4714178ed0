/*
 * Runs a top-level window on a QMainWindow whose central widget is the client area. Window events
 * reach the program through the std::function handlers stored in FormWindow, while wheel turns and
 * shortcut keys are taken earlier by FormFilter, which watches the whole application and picks out
 * this window's events. A modal run spins a nested event loop that ends when the window closes or
 * hides, so endModal only has to store a result and hide. The last part measures the texts of the
 * child controls against the room they have.
 */
#include "platform/ui/Form.h"

#include "platform/ui/detail/ImageQt.h"
#include "platform/ui/Menu.h"
#include "platform/ui/detail/MenuImpl.h"
#include "platform/ui/detail/WidgetImpl.h"
#include "platform/ui/detail/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QEventLoop>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace platform::ui {

namespace {

// The local files a drag carries; empty when it carries anything else.
std::vector<std::filesystem::path> droppedFiles(const QMimeData* data)
{
    // One URL that is not a local file refuses the whole drag: two files and a web address give an
    // empty list, not two files.
    std::vector<std::filesystem::path> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files.emplace_back(url.toLocalFile().toStdString());
    }
    return files;
}

class FormWindow : public QMainWindow {
public:
    // A dialog or tool window that nobody placed (no move ever) goes over
    // the window the person works in when it first shows, as a dialog goes
    // over its owner, rather than wherever the window system puts a new
    // window.
    bool placeWhenFirstShown = false;

    void setVisible(bool visible) override
    {
        // The move comes before the base call so that the window appears in its place. Moving sets
        // WA_Moved, so this happens once at most, and an earlier centre or moveTo rules it out.
        if (visible && !isVisible() && placeWhenFirstShown && !testAttribute(Qt::WA_Moved))
            move(detail::centredOver(detail::workingWindowFor(this), size()));
        QMainWindow::setVisible(visible);
    }

    std::function<void(const std::vector<std::filesystem::path>&)> dropHandler;
    std::function<bool()> closeHandler;
    std::function<void(int, int)> resizeHandler;
    std::function<void()> activateHandler;
    std::function<void()> deactivateHandler;
    // Points at the loop on runModal's stack and is null outside a modal run; it is not owned.
    QEventLoop* modalLoop = nullptr;
    int modalResult = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // A refusal leaves the window open and a modal loop running. Without a handler the window
        // closes.
        if (closeHandler && !closeHandler()) {
            event->ignore();
            return;
        }
        event->accept();
        if (modalLoop)
            modalLoop->quit();
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (dropHandler && !droppedFiles(event->mimeData()).empty())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        // A drag can be refused at each move too, so the test made on entering is repeated here.
        if (dropHandler && !droppedFiles(event->mimeData()).empty())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        const std::vector<std::filesystem::path> files = droppedFiles(event->mimeData());
        if (!dropHandler || files.empty()) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        // The handler may ask questions (save changes?): the drag source
        // hears the drop taken first.
        const auto handler = dropHandler;
        // The queued call runs after this event and its data are gone, hence the copies of the
        // files and the handler. With the window as context, Qt drops the call if the window is
        // destroyed first.
        QMetaObject::invokeMethod(this, [handler, files] { handler(files); }, Qt::QueuedConnection);
    }
    void hideEvent(QHideEvent* event) override
    {
        // Hiding ends a modal run as closing does; endModal relies on this. When a close also
        // hides the window, the second quit does no harm.
        QMainWindow::hideEvent(event);
        if (modalLoop)
            modalLoop->quit();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QMainWindow::resizeEvent(event);
        // Reports the central widget's size, so the menu bar's height is left out. Until FormImpl
        // has set a central widget there is nothing to report.
        if (resizeHandler && centralWidget())
            resizeHandler(centralWidget()->width(), centralWidget()->height());
    }
    bool event(QEvent* event) override
    {
        // The handlers run before QMainWindow handles the event, and the event is passed on in
        // either case.
        if (event->type() == QEvent::WindowActivate && activateHandler)
            activateHandler();
        if (event->type() == QEvent::WindowDeactivate && deactivateHandler)
            deactivateHandler();
        return QMainWindow::event(event);
    }
};

} // namespace

// Sees the wheel and the keys of every control of one window first. Outside
// the anonymous namespace, as Form::FormImpl holds one.
class FormFilter : public QObject {
public:
    // The window is only compared against, to tell its events from those of the rest of the
    // application.
    explicit FormFilter(QWidget* window) : m_window(window) {}
    std::function<void(int)> wheel;
    std::map<int, std::function<void()>> shortcuts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees events of every object in the application. A dialog opened over this
        // window is its own window(), so its wheel and keys pass through untouched.
        if (!widget || widget->window() != m_window)
            return false;
        if (event->type() == QEvent::Wheel && wheel) {
            // Returning true ends the event here, so the control under the pointer does not scroll
            // as well.
            wheel(static_cast<QWheelEvent*>(event)->angleDelta().y());
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Key and modifiers are packed into one int, the same form addShortcut stores: Alt+K
            // is looked up as Qt::AltModifier combined with Qt::Key_K.
            const auto found = shortcuts.find(key->keyCombination().toCombined());
            if (found != shortcuts.end()) {
                found->second();
                return true;
            }
        }
        return false;
    }

private:
    QWidget* m_window;
};

static QWidget* newWindow()
{
    // Qt aborts the program when a widget is made without a QApplication, so this is turned into
    // an exception first.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw std::logic_error("a window needs the program's Application");
    return new FormWindow();
}

struct Form::FormImpl : Widget::Impl {
    // The base part receives the finished window, so window() can be used from the first line of
    // the body.
    FormImpl() : Impl(newWindow())
    {
        auto* central = new QWidget(window());
        window()->setCentralWidget(central);
        inner = central;
        filter = new FormFilter(window());
        // Installed on the application rather than the window, because a filter on the window
        // would not see events sent to its child controls.
        qApp->installEventFilter(filter);
    }
    ~FormImpl() override
    {
        // Detached before it is deleted, so the application never calls a dead filter.
        qApp->removeEventFilter(filter);
        delete filter;
        menu.reset();
    }
    // The cast holds because newWindow makes nothing but a FormWindow.
    FormWindow* window() const { return static_cast<FormWindow*>(widget.data()); }
    FormFilter* filter;
    std::unique_ptr<Menu> menu;
    // In the order added. Keys added twice are listed twice, though the filter keeps only the
    // later command.
    std::vector<std::string> shortcutNames;
};

Form::Form(const std::string& caption, Border border) : Widget(std::make_unique<FormImpl>())
{
    FormWindow* window = formImpl().window();
    window->setWindowTitle(QString::fromStdString(caption));
    // Changing the flags hides a window that is showing, so they are settled here, before any
    // show. A sizeable window keeps QMainWindow's own flags.
    if (border == Border::Dialog)
        window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    else if (border == Border::ToolWindow)
        window->setWindowFlags(Qt::Tool);
    window->placeWhenFirstShown = border != Border::Sizeable;
}

Form::~Form() = default;

Form::FormImpl& Form::formImpl() const
{
    return static_cast<FormImpl&>(impl());
}

void Form::setCaption(const std::string& caption)
{
    formImpl().window()->setWindowTitle(QString::fromStdString(caption));
}

std::string Form::caption() const
{
    return formImpl().window()->windowTitle().toStdString();
}

void Form::setIcons(const Image& big, const Image& small)
{
    QIcon icon;
    // With both images empty the icon is null, and Qt falls back to the application's icon.
    for (const Image* picture : {&small, &big})
        if (!picture->empty())
            icon.addPixmap(QPixmap::fromImage(toQImage(*picture)));
    formImpl().window()->setWindowIcon(icon);
}

std::vector<std::pair<int, int>> Form::iconSizes() const
{
    std::vector<std::pair<int, int>> sizes;
    for (const QSize& size : formImpl().window()->windowIcon().availableSizes())
        sizes.emplace_back(size.width(), size.height());
    // Pairs sort by width, then by height, so 16 x 16 comes before 32 x 32.
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

void Form::setClientSize(int width, int height)
{
    FormWindow* window = formImpl().window();
    // Asks menuWidget(), since QMainWindow::menuBar() would create a bar. The size hint serves
    // before the bar has been laid out: a client height of 300 under a bar of 22 makes the window
    // 322 high.
    const int menuHeight = window->menuWidget() ? window->menuWidget()->sizeHint().height() : 0;
    window->resize(width, height + menuHeight);
    // Layout may not run until the window shows; sizing the central widget directly lets
    // clientWidth and clientHeight answer correctly before that.
    window->centralWidget()->resize(width, height);
}

int Form::clientWidth() const
{
    return formImpl().window()->centralWidget()->width();
}

int Form::clientHeight() const
{
    return formImpl().window()->centralWidget()->height();
}

void Form::centre()
{
    FormWindow* window = formImpl().window();
    if (QScreen* screen = window->screen()) {
        // The available area leaves out task bars and the like. For 1920 x 1040 at the origin,
        // Qt's centre is (959, 519), which puts a 400 x 300 window at (759, 369).
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

void Form::moveTo(int screenX, int screenY)
{
    formImpl().window()->move(screenX, screenY);
}

Rect Form::frameRect() const
{
    const QRect frame = formImpl().window()->frameGeometry();
    // Right and bottom lie one past the last pixel: left 100 and width 50 give 150, where
    // QRect::right() would give 149.
    return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void Form::show()
{
    formImpl().window()->show();
}

void Form::hide()
{
    formImpl().window()->hide();
}

bool Form::close()
{
    return formImpl().window()->close();
}

void Form::activate()
{
    // Where the window system reports the activation later, the handler runs again from the event,
    // so it has to bear being called twice.
    FormWindow* window = formImpl().window();
    window->raise();
    window->activateWindow();
    // Offscreen and some window managers do not report activation by
    // themselves; the handler still has to run once the window is shown.
    if (!window->isActiveWindow() && window->activateHandler)
        window->activateHandler();
}

bool Form::active() const
{
    return formImpl().window()->isActiveWindow();
}

void Form::setBlocksOtherWindows(bool blocks)
{
    formImpl().window()->setWindowModality(blocks ? Qt::ApplicationModal : Qt::NonModal);
}

int Form::runModal()
{
    FormWindow* window = formImpl().window();
    QEventLoop loop;
    // The result is reset and the loop registered before the window shows, so a plain close
    // returns 0 and an early hide finds the loop.
    window->modalResult = 0;
    window->modalLoop = &loop;
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    loop.exec();
    // Cleared before the hide below, whose hideEvent would otherwise reach for the finished loop.
    // The window ends up non-modal, whatever setBlocksOtherWindows chose before.
    window->modalLoop = nullptr;
    window->setWindowModality(Qt::NonModal);
    window->hide();
    return window->modalResult;
}

void Form::repaintNow()
{
    formImpl().window()->repaint();
}

void Form::endModal(int result)
{
    FormWindow* window = formImpl().window();
    // Stored before hiding, because hideEvent quits the loop and runModal then returns this value.
    window->modalResult = result;
    window->hide();
}

Menu& Form::menuBar()
{
    FormImpl& f = formImpl();
    if (!f.menu) {
        auto menuImpl = std::make_unique<Menu::Impl>();
        menuImpl->widget = f.window()->menuBar();
        // The QMainWindow owns its menu bar; the Menu only refers to it.
        menuImpl->owned = false;
        f.menu.reset(new Menu(std::move(menuImpl)));
    }
    return *f.menu;
}

bool Form::hasMenuBar() const
{
    // Looks at the stored Menu, as asking through menuBar() would create one.
    return formImpl().menu != nullptr;
}

void Form::addShortcut(const std::string& keys, std::function<void()> command)
{
    // Portable text reads key names the same in every language. Empty keys add nothing, and of a
    // sequence of several combinations only the first is registered. Adding the same keys again
    // replaces the command.
    const QKeySequence sequence(QString::fromStdString(keys), QKeySequence::PortableText);
    if (sequence.isEmpty())
        return;
    formImpl().filter->shortcuts[sequence[0].toCombined()] = std::move(command);
    formImpl().shortcutNames.push_back(keys);
}

std::vector<std::string> Form::shortcuts() const
{
    return formImpl().shortcutNames;
}

void Form::onClose(std::function<bool()> handler)
{
    formImpl().window()->closeHandler = std::move(handler);
}

void Form::onResize(std::function<void(int, int)> handler)
{
    formImpl().window()->resizeHandler = std::move(handler);
}

void Form::onActivate(std::function<void()> handler)
{
    formImpl().window()->activateHandler = std::move(handler);
}

void Form::onDeactivate(std::function<void()> handler)
{
    formImpl().window()->deactivateHandler = std::move(handler);
}

void Form::onWheel(std::function<void(int)> handler)
{
    formImpl().filter->wheel = std::move(handler);
}

void Form::onFilesDropped(std::function<void(const std::vector<std::filesystem::path>&)> handler)
{
    FormWindow* window = formImpl().window();
    // An empty handler turns drops off again.
    window->setAcceptDrops(static_cast<bool>(handler));
    window->dropHandler = std::move(handler);
}

Image Form::render() const
{
    FormWindow* window = formImpl().window();
    // Applies the style and fonts even if the window was never shown, so the picture has its final
    // look.
    window->ensurePolished();
    return fromQImage(window->grab().toImage());
}

namespace {

// The text as drawn: a mnemonic "&x" shows as "x", "&&" as "&".
QString shownText(const QString& text)
{
    QString shown;
    // "&Save && Exit" becomes "Save & Exit": each "&" is skipped and the character after it is
    // kept unread. A lone "&" at the very end stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

bool hasMnemonic(const QString& text)
{
    // Steps over "&&" as a pair, so "A && B" has no mnemonic while "A && &B" has one. A final "&"
    // does not count.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&') {
            if (text[i + 1] != '&')
                return true;
            ++i;
        }
    }
    return false;
}

std::string tooNarrow(const QString& text, int needed, int available)
{
    return "\"" + text.toStdString() + "\" needs " + std::to_string(needed) + " pixels, has " + std::to_string(available);
}

} // namespace

std::vector<std::string> Form::unreadableTexts() const
{
    std::vector<std::string> found;
    QWidget* window = impl().widget.data();
    if (!window)
        return found;
    window->ensurePolished();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        // Asks whether the control would show if the window did, so a window not yet shown can be
        // checked; controls hidden on purpose are passed over.
        if (!child->isVisibleTo(window))
            continue;
        child->ensurePolished();
        const QFontMetrics metrics = child->fontMetrics();
        if (auto* label = qobject_cast<QLabel*>(child)) {
            const QString text = label->text();
            // Wrapped and rich text have no single line width to compare.
            if (text.isEmpty() || label->wordWrap() || Qt::mightBeRichText(text))
                continue;
            // This is apart from the width test, so one label can yield two entries.
            if (hasMnemonic(text) && !label->buddy())
                found.push_back("\"" + text.toStdString() + "\" shows its \"&\": the label has no control to take the key");
            const QString shown = label->buddy() ? shownText(text) : text;
            // A negative indent means Qt chooses it, and counts as 0: text 80 wide with margin 2
            // and indent -1 needs 80 + 4 + 0 = 84.
            const int needed = metrics.horizontalAdvance(shown) + 2 * label->margin() + std::max(0, label->indent());
            const int available = label->contentsRect().width();
            if (needed > available)
                found.push_back(tooNarrow(text, needed, available));
        } else if (auto* button = qobject_cast<QAbstractButton*>(child)) {
            const QString text = button->text();
            if (text.isEmpty())
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = text;
            // The style tells how much room is left beside the check mark or inside the button's
            // frame. Kinds other than these three are not measured.
            QStyle::SubElement contents = QStyle::SE_PushButtonContents;
            if (qobject_cast<QCheckBox*>(button))
                contents = QStyle::SE_CheckBoxContents;
            else if (qobject_cast<QRadioButton*>(button))
                contents = QStyle::SE_RadioButtonContents;
            else if (!qobject_cast<QPushButton*>(button))
                continue;
            const int available = button->style()->subElementRect(contents, &option, button).width();
            const int needed = metrics.horizontalAdvance(shownText(text));
            if (needed > available)
                found.push_back(tooNarrow(text, needed, available));
        } else if (auto* group = qobject_cast<QGroupBox*>(child)) {
            const QString title = group->title();
            if (title.isEmpty())
                continue;
            // The caption sits inside the frame, a few pixels in from each side.
            const int needed = metrics.horizontalAdvance(shownText(title)) + 16;
            // A caption 100 wide needs 116: it is reported in a group 110 wide and passes in one
            // of exactly 116.
            if (needed > group->width())
                found.push_back(tooNarrow(title, needed, group->width()));
        }
    }
    return found;
}

} // namespace platform::ui
