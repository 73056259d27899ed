#include "platform/text/OutsideText.h"

#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace OutsideText {
namespace {

// The code points of a text, a lone surrogate read as U+FFFD.
class CodePoints
{
public:
    explicit CodePoints(QStringView text) : m_text(text) {}
    bool hasNext() const { return m_at < m_text.size(); }
    char32_t peekNext() const { return decode(m_at).first; }
    char32_t next()
    {
        const auto [c, units] = decode(m_at);
        m_at += units;
        return c;
    }

private:
    std::pair<char32_t, int> decode(qsizetype at) const
    {
        const QChar c = m_text[at];
        if (c.isHighSurrogate() && at + 1 < m_text.size() && m_text[at + 1].isLowSurrogate())
            return {QChar::surrogateToUcs4(c, m_text[at + 1]), 2};
        if (c.isSurrogate())
            return {QChar::ReplacementCharacter, 1};
        return {c.unicode(), 1};
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

// The explicit direction controls.
constexpr char16_t kLRE = 0x202A, kRLE = 0x202B, kPDF = 0x202C, kLRO = 0x202D, kRLO = 0x202E;
constexpr char16_t kLRI = 0x2066, kRLI = 0x2067, kFSI = 0x2068, kPDI = 0x2069;

bool isDirectionControl(char32_t c)
{
    return (c >= kLRE && c <= kRLO) || (c >= kLRI && c <= kPDI);
}

bool isLineBreakOrTab(char32_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case 0x0B:
    case 0x0C:
    case u'\r':
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Marks and joiners belong to the character before them.
bool isMark(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return c == 0x200C || c == 0x200D;
    }
}

// The whole text is one isolate that FSI opens at its start and the PDI at
// its end closes: the form oneLine gives, taken off before the text is read
// again so that it is not wrapped twice.
bool isWholeIsolate(QStringView text)
{
    if (text.size() < 2 || text.front() != QChar(kFSI) || text.back() != QChar(kPDI))
        return false;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == kLRI || c == kRLI || c == kFSI)
            ++depth;
        else if (c == kPDI && depth > 0 && --depth == 0)
            return i == text.size() - 1;
    }
    return false;
}

void appendCodePoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar::highSurrogate(c));
        out.append(QChar::lowSurrogate(c));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

// Cuts a text that next does not fit after where a character ends, as the
// reader sees characters: not between the two halves of a flag, the jamo of
// one Hangul syllable, the parts of an emoji joined by a ZWJ, or a letter and
// its marks. Whether the end of the text is such a place depends on what
// follows it, so next is looked at too. A character longer than the whole
// bound (a chain of joined emoji) is cut where its last code point without
// marks started (atCodePoint), without the joiner left hanging at the end.
void cutBetweenCharacters(QString &out, char32_t next, qsizetype atCodePoint)
{
    const qsizetype end = out.size();
    appendCodePoint(out, next);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, out);
    graphemes.setPosition(end);
    qsizetype cut = graphemes.isAtBoundary() ? end : graphemes.toPreviousBoundary();
    if (cut <= 0) {
        cut = atCodePoint;
        while (cut > 0 && out[cut - 1] == QChar(0x200D))
            --cut;
    }
    out.truncate(cut);
}

// Bounded in length and in marks on one character, on one line, without
// other control characters. Direction controls are kept here (the next step
// pairs them) but never start a character: marks after one still count for
// the letter before, so leaving the control out later cannot join two runs of
// marks into one longer than the bound.
QString boundedLine(QStringView text)
{
    QString out;
    out.reserve(std::min(text.size(), kMaxLength));
    qsizetype characterStart = 0;
    int marks = 0;
    CodePoints it(text);
    while (it.hasNext()) {
        char32_t c = it.next();
        if (isLineBreakOrTab(c)) {
            if (c == u'\r' && it.hasNext() && it.peekNext() == u'\n')
                it.next();
            c = u' ';
        } else if (QChar::category(c) == QChar::Other_Control) {
            continue;
        }
        const bool mark = isMark(c);
        if (mark && marks >= kMaxMarks)
            continue;
        const qsizetype units = QChar::requiresSurrogates(c) ? 2 : 1;
        if (out.size() + units > kMaxLength) {
            cutBetweenCharacters(out, c, mark ? characterStart : out.size());
            break;
        }
        if (mark) {
            ++marks;
        } else if (!isDirectionControl(c)) {
            characterStart = out.size();
            marks = 0;
        }
        appendCodePoint(out, c);
    }
    return out;
}

// Leaves out the overrides with the PDF that ends each, and the embeddings,
// isolates and closing controls that have no partner, pairing them as the
// bidirectional algorithm does: a PDF ends the latest embedding or override
// inside the innermost open isolate, a PDI ends the innermost isolate and
// whatever was opened inside it.
void pairDirectionControls(QString &text)
{
    struct Open
    {
        qsizetype at;
        bool isolate;
    };
    QVarLengthArray<Open, 8> open;
    QVarLengthArray<bool, 256> leaveOut(text.size());
    std::fill(leaveOut.begin(), leaveOut.end(), false);
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case kLRO:
        case kRLO:
        case kLRE:
        case kRLE:
            open.push_back({i, false});
            any = true;
            break;
        case kLRI:
        case kRLI:
        case kFSI:
            open.push_back({i, true});
            any = true;
            break;
        case kPDF:
            any = true;
            if (open.isEmpty() || open.back().isolate) {
                leaveOut[i] = true;
            } else {
                const qsizetype opener = open.back().at;
                open.removeLast();
                const char16_t kind = text[opener].unicode();
                if (kind == kLRO || kind == kRLO)
                    leaveOut[opener] = leaveOut[i] = true;
            }
            break;
        case kPDI: {
            any = true;
            qsizetype isolate = open.size() - 1;
            while (isolate >= 0 && !open[isolate].isolate)
                --isolate;
            if (isolate < 0) {
                leaveOut[i] = true;
                break;
            }
            // Embeddings and overrides opened inside the isolate end with it.
            while (open.size() > isolate + 1) {
                leaveOut[open.back().at] = true;
                open.removeLast();
            }
            open.removeLast();
            break;
        }
        default:
            break;
        }
    }
    if (!any)
        return;
    for (const Open &o : open)
        leaveOut[o.at] = true;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!leaveOut[i])
            text[kept++] = text[i];
    text.truncate(kept);
}

// Right-to-left letters, or direction controls that reach past them.
bool needsIsolate(QStringView text)
{
    CodePoints it(text);
    while (it.hasNext()) {
        const char32_t c = it.next();
        if (isDirectionControl(c))
            return true;
        const QChar::Direction d = QChar::direction(c);
        if (d == QChar::DirR || d == QChar::DirAL)
            return true;
    }
    return false;
}

} // namespace

namespace {
// Most names are short printable ASCII (process names at every sample of the
// processes widget): nothing in them is changed, so nothing is walked.
bool keptAsItIs(QStringView text)
{
    return text.size() <= kMaxLength
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}
} // namespace

QString oneLine(const QString &text)
{
    // Unchanged, the text itself is kept: its copies share its characters.
    return keptAsItIs(text) ? text : oneLine(QStringView(text));
}

QString oneLine(QStringView text)
{
    if (keptAsItIs(text))
        return text.toString();
    if (isWholeIsolate(text))
        text = text.sliced(1, text.size() - 2);
    QString out = boundedLine(text);
    pairDirectionControls(out);
    if (needsIsolate(out)) {
        out.prepend(QChar(kFSI));
        out.append(QChar(kPDI));
    }
    // What is kept is no larger than it needs to be.
    out.squeeze();
    return out;
}

} // namespace OutsideText
