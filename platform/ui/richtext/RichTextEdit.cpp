/*
 * Puts a rich text control on top of a Qt text edit. Loading gathers the source's pieces into one
 * string, parses it to runs and inserts them with Qt formats; saving walks the document's blocks
 * and fragments back into runs and sends their Rich Text Format out in pieces. Each text change
 * passes through one handler that first re-marks detected links and then reports the change.
 * Detected links are only decoration: the look the text had before is kept in custom format
 * properties, so formats read back out do not show the marking. Public methods do nothing or
 * return a default when the underlying widget is gone.
 */
#include "platform/ui/richtext/RichTextEdit.h"

#include "platform/ui/keys/KeyTable.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

// Marks a link that detection made, with the underline the text had before.
constexpr int kRichEditDetectedLink = QTextFormat::UserProperty + 1;
constexpr int kRichEditUnderlineBefore = QTextFormat::UserProperty + 2;
// Set only when the text had a colour of its own. Its absence on a detected link means the text
// goes back to the control's default colour.
constexpr int kRichEditColourBefore = QTextFormat::UserProperty + 3;
constexpr double kRichEditTwipsPerPoint = 20.0;

// The Qt widget behind the control. It holds the defaults that Qt's formats leave unset, the
// handlers, and the link marking.
class RichEditArea : public QTextEdit {
public:
    RichEditArea(int id, QWidget* parent) : QTextEdit(parent), controlId(id)
    {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        connect(this, &QTextEdit::textChanged, this, [this] { changed(); });
    }

    int controlId;
    // The face, size and colour reported for text whose own format does not set them. The size is
    // in half points, so 12 is 6 points.
    std::string face = "Tahoma";
    int halfPoints = 12;
    Color color = Color::black();
    bool detectLinks = false;
    bool notify = false;
    // True while detect() changes formats. Qt raises textChanged for format changes too, so
    // without this flag marking links would call changed() again and report changes nobody made.
    bool updating = false;
    std::function<void()> changeHandler;
    std::function<bool(unsigned, bool)> keyHandler;

    // Runs on each textChanged. Links are marked before the handler is called, so a handler that
    // reads the document sees the marks up to date.
    void changed()
    {
        if (updating)
            return;
        if (detectLinks)
            detect();
        if (notify && changeHandler)
            changeHandler();
    }

    // Finds the links in the text and marks them; marks on text that is no
    // longer a link go.
    void detect()
    {
        updating = true;
        static const QRegularExpression kLinkPattern(
            QStringLiteral(R"((?:https?://|ftp://|file://|mailto:|www\.)[^\s<>"]+)"),
            QRegularExpression::CaseInsensitiveOption);
        QTextDocument* doc = document();
        QTextCursor cursor(doc);
        // Joins the marking to the edit that caused it, so one undo takes back both.
        cursor.joinPreviousEditBlock();
        // Each paragraph is matched by itself, so a link cannot run over a paragraph end. Stale
        // marks are removed first, then the links found are marked.
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            const QString text = block.text();
            std::vector<std::pair<int, int>> found;
            auto it = kLinkPattern.globalMatch(text);
            while (it.hasNext()) {
                const auto match = it.next();
                found.emplace_back(static_cast<int>(match.capturedStart()),
                                   static_cast<int>(match.capturedEnd()));
            }
            // Old marks outside the links found are taken off.
            for (auto frag = block.begin(); !frag.atEnd(); ++frag) {
                const QTextFragment f = frag.fragment();
                const QTextCharFormat fmt = f.charFormat();
                if (!fmt.hasProperty(kRichEditDetectedLink))
                    continue;
                const int start = f.position() - block.position();
                // A fragment keeps its mark only if it lies wholly inside one link. With a link at
                // 0 to 5 and a marked fragment at 0 to 6, the whole fragment is restored here, and
                // the loop below marks its first five characters again.
                const bool stillLink = std::any_of(found.begin(), found.end(), [&](const auto& range) {
                    return start >= range.first && start + f.length() <= range.second;
                });
                if (stillLink)
                    continue;
                QTextCursor c(doc);
                c.setPosition(f.position());
                c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
                QTextCharFormat plain = fmt;
                // Puts back the underline and colour saved at marking time. This must read from
                // fmt, since the saved properties are cleared from plain just below.
                plain.setFontUnderline(fmt.boolProperty(kRichEditUnderlineBefore));
                if (fmt.hasProperty(kRichEditColourBefore)) {
                    const Color before = Color::fromBgr(static_cast<std::uint32_t>(fmt.intProperty(kRichEditColourBefore)));
                    plain.setForeground(QColor(before.red, before.green, before.blue));
                } else {
                    plain.clearForeground();
                }
                plain.clearProperty(kRichEditColourBefore);
                plain.clearProperty(kRichEditDetectedLink);
                plain.clearProperty(kRichEditUnderlineBefore);
                plain.setAnchor(false);
                plain.clearProperty(QTextFormat::AnchorHref);
                c.setCharFormat(plain);
            }
            for (const auto& [first, last] : found) {
                const QString href = text.mid(first, last - first);
                for (int pos = first; pos < last;) {
                    QTextCursor c(doc);
                    // A cursor's charFormat describes the character before it, so the cursor goes
                    // one past pos to read the character at pos.
                    c.setPosition(block.position() + pos + 1);
                    QTextCharFormat fmt = c.charFormat();
                    int runEnd = pos + 1;
                    // One character at a time keeps each one's own format.
                    c.setPosition(block.position() + pos);
                    c.setPosition(block.position() + runEnd, QTextCursor::KeepAnchor);
                    if (!fmt.hasProperty(kRichEditDetectedLink) || fmt.anchorHref() != href) {
                        // On text already marked, the visible underline is the link's own, so the
                        // saved value is carried over instead of being read from the format.
                        const bool underlineBefore = fmt.hasProperty(kRichEditDetectedLink)
                                                         ? fmt.boolProperty(kRichEditUnderlineBefore)
                                                         : fmt.fontUnderline();
                        // The colour is saved only at the first marking. Later the foreground is
                        // the link colour, and saving that would lose the text's own colour.
                        if (!fmt.hasProperty(kRichEditDetectedLink) && fmt.hasProperty(QTextFormat::ForegroundBrush)) {
                            const QColor before = fmt.foreground().color();
                            fmt.setProperty(kRichEditColourBefore,
                                            static_cast<int>(Color{static_cast<std::uint8_t>(before.red()),
                                                                   static_cast<std::uint8_t>(before.green()),
                                                                   static_cast<std::uint8_t>(before.blue())}
                                                                 .toBgr()));
                        }
                        fmt.setProperty(kRichEditDetectedLink, true);
                        fmt.setProperty(kRichEditUnderlineBefore, underlineBefore);
                        fmt.setAnchor(true);
                        fmt.setAnchorHref(href);
                        fmt.setFontUnderline(true);
                        fmt.setForeground(palette().color(QPalette::Link));
                        c.setCharFormat(fmt);
                    }
                    pos = runEnd;
                }
            }
        }
        cursor.endEditBlock();
        // Cleared only after the edit block ends, because Qt holds back the change signals of an
        // edit block until then.
        updating = false;
    }

protected:
    // Offers the key to the handler first. A true result uses the key up and the edit never sees
    // it; keys whose code is 0 go straight to the edit.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (keyHandler) {
            const unsigned code = static_cast<unsigned>(KeyTable::codeOfToolkitKey(e->key()));
            if (code != 0 && keyHandler(code, (e->modifiers() & Qt::ControlModifier) != 0)) {
                e->accept();
                return;
            }
        }
        QTextEdit::keyPressEvent(e);
    }
};

// The cast is unchecked and relies on the constructor making a RichEditArea. The result can be
// null, so callers test it.
RichEditArea* richAreaOf(const Widget& widget)
{
    return static_cast<RichEditArea*>(widget.impl().widget.data());
}

std::string richEditUtf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

// Turns a Qt format into a run format, filling gaps from the area's defaults. A detected link
// comes out as ordinary text with its earlier underline and colour and no link, so only real
// hyperlink fields carry a target.
RichTextFormat richEditFormatOf(const RichEditArea& area, const QTextCharFormat& fmt)
{
    RichTextFormat f;
    const bool detected = fmt.hasProperty(kRichEditDetectedLink);
    f.bold = fmt.fontWeight() >= QFont::Bold;
    f.italic = fmt.fontItalic();
    f.underline = detected ? fmt.boolProperty(kRichEditUnderlineBefore) : fmt.fontUnderline();
    const QStringList families = fmt.fontFamilies().toStringList();
    f.face = families.isEmpty() ? area.face : richEditUtf8(families.front());
    // Adding 0.5 rounds to the nearest half point: 8.5 points gives 17.5, cut to 17.
    f.halfPoints = fmt.hasProperty(QTextFormat::FontPointSize)
                       ? static_cast<int>(fmt.fontPointSize() * 2.0 + 0.5)
                       : area.halfPoints;
    if (fmt.hasProperty(QTextFormat::ForegroundBrush) && !detected) {
        const QColor c = fmt.foreground().color();
        f.color = Color{static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                        static_cast<std::uint8_t>(c.blue())};
    } else if (detected && fmt.hasProperty(kRichEditColourBefore)) {
        f.color = Color::fromBgr(static_cast<std::uint32_t>(fmt.intProperty(kRichEditColourBefore)));
    } else {
        f.color = area.color;
    }
    if (!detected && fmt.isAnchor())
        f.link = richEditUtf8(fmt.anchorHref());
    return f;
}

// The reverse of richEditFormatOf. An empty face, a size of 0 and a missing colour are left unset,
// so the document's defaults apply to them.
QTextCharFormat richEditQtFormat(const RichTextFormat& f)
{
    QTextCharFormat fmt;
    fmt.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(f.italic);
    fmt.setFontUnderline(f.underline);
    if (!f.face.empty())
        fmt.setFontFamilies(QStringList{QString::fromStdString(f.face)});
    if (f.halfPoints > 0)
        fmt.setFontPointSize(f.halfPoints / 2.0);
    if (f.color)
        fmt.setForeground(QColor(f.color->red, f.color->green, f.color->blue));
    if (!f.link.empty()) {
        fmt.setAnchor(true);
        fmt.setAnchorHref(QString::fromStdString(f.link));
    }
    return fmt;
}

} // namespace

RichTextEdit::RichTextEdit(Widget& parent, int controlId) : Widget(makeControl<RichEditArea>(parent, controlId)) {}

int RichTextEdit::controlId() const
{
    auto* a = richAreaOf(*this);
    return a ? a->controlId : 0;
}

// Calls the source until it returns 0, then replaces the whole content and puts the caret at the
// start. Parsing waits for all the pieces, since a piece may end in the middle of a control word
// or a character.
void RichTextEdit::streamIn(const StreamSource& source, std::size_t pieceSize)
{
    auto* a = richAreaOf(*this);
    if (!a || pieceSize == 0)
        return;
    std::string rtf;
    std::vector<char> piece(pieceSize);
    for (;;) {
        // The limit keeps the append inside the buffer even if the source reports more than it was
        // offered.
        const std::size_t got = std::min(source(piece.data(), pieceSize), pieceSize);
        if (got == 0)
            break;
        rtf.append(piece.data(), got);
    }
    const RichText text = RichText::fromRtf(rtf);
    a->clear();
    QTextCursor cursor(a->document());
    for (const RichTextRun& run : text.runs)
        cursor.insertText(QString::fromStdString(run.text), richEditQtFormat(run.format));
    a->setTextCursor(QTextCursor(a->document()));
}

// Sends the text in order, with a shorter last piece: 10 bytes in pieces of 4 go out as 4, 4 and
// 2. A sink that takes less than it was given ends the transfer with false.
bool RichTextEdit::streamOut(const StreamSink& sink, std::size_t pieceSize) const
{
    if (pieceSize == 0)
        return false;
    const std::string rtf = content().toRtf();
    for (std::size_t pos = 0; pos < rtf.size(); pos += pieceSize) {
        const std::size_t size = std::min(pieceSize, rtf.size() - pos);
        if (sink(rtf.data() + pos, size) != size)
            return false;
    }
    return true;
}

RichText RichTextEdit::content() const
{
    RichText text;
    auto* a = richAreaOf(*this);
    if (!a)
        return text;
    const QTextDocument* doc = a->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // An empty paragraph has no fragments, so its line end takes the block's own format.
        RichTextFormat last = richEditFormatOf(*a, block.charFormat());
        for (auto frag = block.begin(); !frag.atEnd(); ++frag) {
            const QTextFragment f = frag.fragment();
            last = richEditFormatOf(*a, f.charFormat());
            QString s = f.text();
            // Qt keeps a line break inside a paragraph as a line separator character. It becomes
            // '\n' here, which a run treats as a paragraph end.
            s.replace(QChar::LineSeparator, QLatin1Char('\n'));
            text.append(richEditUtf8(s), last);
        }
        // The line end goes between blocks and not after the last one, so two paragraphs give one
        // '\n'. It takes the format of the text before it, without the link.
        if (block.next().isValid()) {
            last.link.clear();
            text.append("\n", last);
        }
    }
    return text;
}

std::string RichTextEdit::plainText() const
{
    auto* a = richAreaOf(*this);
    return a ? richEditUtf8(a->toPlainText()) : std::string();
}

// The height is in twips, twenty to a point: 160 gives 16 half points and an 8 point font. The
// values are kept in the area for reading formats back and also given to Qt for display.
void RichTextEdit::setDefaultCharFormat(const std::string& face, int heightTwips, Color color)
{
    auto* a = richAreaOf(*this);
    if (!a)
        return;
    a->face = face;
    a->halfPoints = static_cast<int>(heightTwips * 2 / kRichEditTwipsPerPoint);
    a->color = color;
    QFont font(QString::fromStdString(face));
    font.setPointSizeF(heightTwips / kRichEditTwipsPerPoint);
    a->document()->setDefaultFont(font);
    QPalette p = a->palette();
    p.setColor(QPalette::Text, QColor(color.red, color.green, color.blue));
    a->setPalette(p);
}

void RichTextEdit::setBackgroundColor(Color color)
{
    if (auto* a = richAreaOf(*this)) {
        QPalette p = a->palette();
        p.setColor(QPalette::Base, QColor(color.red, color.green, color.blue));
        a->setPalette(p);
    }
}

Color RichTextEdit::backgroundColor() const
{
    auto* a = richAreaOf(*this);
    if (!a)
        return Color::white();
    const QColor c = a->palette().color(QPalette::Base);
    return {static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
            static_cast<std::uint8_t>(c.blue())};
}

// Turning detection on marks the text already present at once. Turning it off only stops further
// detection; existing marks stay.
void RichTextEdit::setAutoLinkDetection(bool on)
{
    if (auto* a = richAreaOf(*this)) {
        a->detectLinks = on;
        if (on)
            a->detect();
    }
}

// True for detected links and hyperlink fields alike, as both are anchors. The cursor is set one
// past the position to read the character there.
bool RichTextEdit::isLinkAt(int position) const
{
    auto* a = richAreaOf(*this);
    if (!a)
        return false;
    QTextCursor c(a->document());
    c.setPosition(std::clamp(position + 1, 0, a->document()->characterCount() - 1));
    return c.charFormat().isAnchor();
}

void RichTextEdit::onChange(std::function<void()> handler)
{
    if (auto* a = richAreaOf(*this))
        a->changeHandler = std::move(handler);
}

// The handler is called only while this is on; turning it off keeps the handler for later.
void RichTextEdit::setChangeNotifications(bool on)
{
    if (auto* a = richAreaOf(*this))
        a->notify = on;
}

void RichTextEdit::setSelection(int start, int end)
{
    auto* a = richAreaOf(*this);
    if (!a)
        return;
    // Qt counts the final paragraph end as a character, so "abc" has a count of 4 and 3 is the
    // last cursor position. Positions outside the text are moved to its nearest end.
    const int last = a->document()->characterCount() - 1;
    QTextCursor c(a->document());
    c.setPosition(std::clamp(start, 0, last));
    c.setPosition(std::clamp(end, 0, last), QTextCursor::KeepAnchor);
    a->setTextCursor(c);
}

void RichTextEdit::setCaret(int position)
{
    setSelection(position, position);
}

// Without a selection, the word at the caret is used; without a word, the format that typing would
// use. The cursor is a copy, so the user's selection does not change.
RichTextFormat RichTextEdit::selectionFormat() const
{
    auto* a = richAreaOf(*this);
    if (!a)
        return {};
    QTextCursor c = a->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    if (!c.hasSelection())
        return richEditFormatOf(*a, a->currentCharFormat());
    // The format of the selection's first character.
    QTextCursor first(a->document());
    first.setPosition(c.selectionStart() + 1);
    return richEditFormatOf(*a, first.charFormat());
}

// Only the attributes named in mask are set, and merging leaves all others of the text as they
// were. With neither a selection nor a word at the caret, the change applies to what is typed
// next.
void RichTextEdit::setSelectionFormat(const RichTextFormat& format, unsigned mask)
{
    auto* a = richAreaOf(*this);
    if (!a)
        return;
    QTextCharFormat fmt;
    if (mask & kFormatBold)
        fmt.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    if (mask & kFormatItalic)
        fmt.setFontItalic(format.italic);
    if (mask & kFormatUnderline)
        fmt.setFontUnderline(format.underline);
    QTextCursor c = a->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    if (c.hasSelection())
        c.mergeCharFormat(fmt);
    else
        a->mergeCurrentCharFormat(fmt);
}

void RichTextEdit::onKeyDown(std::function<bool(unsigned virtualKey, bool control)> handler)
{
    if (auto* a = richAreaOf(*this))
        a->keyHandler = std::move(handler);
}

} // namespace platform::ui
