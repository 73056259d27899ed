#include "themes/ThemeLayouts.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cmath>
#include <memory>
#include <vector>

namespace ThemeLayouts {

namespace {

constexpr double kOff = -10000;

// --- the tables ----------------------------------------------------------------
//
// A cell is "case: formula | case: formula | formula": the first case that
// holds gives the formula (a case without a condition always holds). Cases:
// short (S.h <= 1000), tall, drives<2, drives>=2, joined with & when both
// matter. Formulas: S.x S.y S.w S.h, the widget's own w and h, and x(k) y(k)
// w(k) h(k) maxX(k) maxY(k) midX(k) midY(k) of another kind k, with numbers,
// + - * / and no brackets. "off" places the kind at (-10000, -10000).

struct Row
{
    int kind;
    const char *x;
    const char *y;
};

const Row kType0[] = {
    {0, "short: S.x + S.w/2 - w/2 - 8 | S.x + S.w/2 - w/2", "S.y + S.h - 0.34*S.h - h"},
    {1, "midX(0) - w/2", "y(0) - h - 30"},
    {2, "maxX(13) - w - 32", "y(13) - h - 16"},
    {3, "x(0) - w - 24", "maxY(0) - h"},
    {4, "x(6)", "y(5) - h - 16"},
    {5, "x(6)", "y(6) - h - 16"},
    {6, "x(8)", "y(8) - h - 16"},
    {7, "maxX(0) + 16", "maxY(0) - h"},
    {8, "x(7)", "y(7) - h - 16"},
    {9, "maxX(7) + 16", "maxY(7) - h"},
    {10, "midX(0) - w/2", "maxY(0) + 32"},
    {11, "x(3) - w - 24", "maxY(3) - h"},
    {12, "off", "off"},
    {13, "maxX(3) - w", "y(3) - h - 16"},
};

const Row kType1[] = {
    {0, "S.x + 0.5*S.w - w/2 + 5", "S.y + 0.86*S.h - h/2"},
    {1, "S.x + 0.25*S.w - w/2", "S.y + 0.5*S.h - h/2"},
    {2, "short: S.x + 0.75*S.w - w | S.x + 0.73*S.w - w", "short: S.y + 0.64*S.h - h | S.y + 0.63*S.h - h"},
    {3, "off", "off"},
    {4, "x(1)", "y(1) - h"},
    {5, "x(2)", "y(8) - h - 8"},
    {6, "x(8)", "y(7) - h - 8"},
    {7, "x(2)", "y(2) - h - 8"},
    {8, "x(7)", "y(7) - h"},
    {9, "off", "off"},
    {10, "S.x + 0.5*S.w - w/2", "short: maxY(0) - 0.68*S.h - h | maxY(0) - 0.72*S.h - h"},
    {11, "off", "off"},
    {12, "off", "off"},
    {13, "off", "off"},
};

const Row kType2[] = {
    {0, "S.x + 0.5*S.w - w/2 + 8", "S.y + 0.5*S.h - 0.2*h"},
    {1, "maxX(3) - w", "y(10)"},
    {2, "S.x + 0.02*S.w", "short: S.y + 0.98*S.h - h | S.y + 0.95*S.h - h"},
    {3, "short: S.x + 0.96*S.w - w | S.x + 0.92*S.w - w", "maxY(2) - h"},
    {4, "x(8)", "drives<2: y(8) - h - 8 | y(8) - h - 24"},
    {5, "x(4) + 10", "short: maxY(10) + 40 | S.y + 0.38*S.h - h"},
    {6, "x(7)", "y(7) - h"},
    {7, "x(2) - 6", "y(2) - h - 16"},
    {8, "x(7)", "y(7) - h - 6"},
    {9, "off", "off"},
    {10, "x(4) - 2", "S.y + 80"},
    {11, "off", "off"},
    {12, "off", "off"},
    {13, "x(4) + 8", "short: y(4) - h - 24 | y(4) - h - 80"},
};

const Row kType3[] = {
    {0, "S.x + 0.32*S.w", "S.y + 0.5*S.h - h/2"},
    {1, "S.x + 0.04*S.w", "maxY(0) - h - 40"},
    {2, "maxX(7) + 24", "maxY(7) - h"},
    {3, "maxX(2) + 32", "maxY(7) - h"},
    {4, "x(7)", "y(6) - h - 8"},
    {5, "x(7) - 8", "y(2) - h - 144"},
    {6, "x(7)", "y(8) - h - 8"},
    {7, "S.x + 0.91*S.w - w(2) - w - 4", "maxY(0) - h - 40"},
    {8, "x(7)", "y(7) - h - 8"},
    {9, "off", "off"},
    {10, "midX(1) - w/2", "y(1) - h - 48"},
    {11, "off", "off"},
    {12, "off", "off"},
    {13, "x(10) + 24", "y(10) - h - 48"},
};

const Row kType4[] = {
    {0, "S.x + 0.5*S.w - w/2", "S.y + 0.58*S.h"},
    {1, "midX(0) - w/2", "y(0) - h - 24"},
    {2, "midX(4) - w/2", "y(4) - h - 24"},
    {3, "S.x + 0.5*S.w - w/2", "y(1) - h - 24"},
    {4, "drives<2: S.x + 0.89*S.w - w | S.x + 0.86*S.w - w", "S.y + 0.94*S.h - h"},
    {5, "x(13)", "y(8) - h - 64"},
    {6, "x(8)", "y(7) - h - 8"},
    {7, "S.x + 0.23*S.w - w/2", "S.y + 0.35*S.h - h/2"},
    {8, "x(13)", "y(13) - h - 48"},
    {9, "off", "off"},
    {10, "S.x + 0.5*S.w - w/2", "S.y + 0.91*S.h - h"},
    {11, "off", "off"},
    {12, "off", "off"},
    {13, "S.x + 0.03*S.w", "S.y + 0.91*S.h - h"},
};

const Row kType5And6[] = {
    {0, "x(10)", "S.y + 0.5*S.h - h/2"},
    {1, "midX(0) - 0.4*w", "y(0) - h"},
    {2, "short: S.x + 0.03*S.w | S.x + 0.02*S.w", "short: S.y + 0.96*S.h - h | S.y + 0.95*S.h - h"},
    {3, "x(2)", "S.y + 95"},
    {4, "short: S.x + 0.92*S.w - w | S.x + 0.94*S.w - w", "drives<2: maxY(2) - h | maxY(2) - 2*h"},
    {5, "x(4)", "short: y(7) - h - 8 | y(7) - h - 24"},
    {6, "x(4)", "short: y(8) - h - 8 | y(8) - h - 24"},
    {7, "x(4)", "short: y(6) - h - 8 | y(6) - h - 24"},
    {8, "x(4)", "short: y(12) - h - 8 | y(12) - h - 24"},
    {9, "off", "off"},
    {10, "short: S.x + 0.02*S.w | S.x + 0.011*S.w", "short: y(2) - h - 34 | y(2) - h - 48"},
    {11, "off", "off"},
    {12, "x(13)", "short: y(13) - h - 8 | y(13) - h"},
    {13, "x(4) - 8", "short: y(4) - h - 56 | y(4) - h - 72"},
};

// Types 7 and 8: types 5 and 6 with these rows.
const Row kType7And8[] = {
    {0, "x(10)", "S.y + 0.5*S.h - h/2"},
    {1, "midX(0) - 0.4*w", "y(0) - h"},
    {2, "short: S.x + 0.03*S.w | S.x + 0.02*S.w", "short: S.y + 0.94*S.h - h | S.y + 0.93*S.h - h"},
    {3, "x(2)", "S.y + 95"},
    {4, "short: S.x + 0.92*S.w - w | S.x + 0.94*S.w - w", "maxY(2) - h"},
    {5, "x(4)", "short: y(7) - h - 8 | y(7) - h - 24"},
    {6, "x(4)", "short: y(8) - h - 8 | y(8) - h - 24"},
    {7, "x(4)", "short: y(6) - h - 8 | y(6) - h - 24"},
    {8, "x(4)", "short: y(12) - h - 8 | y(12) - h - 24"},
    {9, "off", "off"},
    {10, "short: S.x + 0.02*S.w | S.x + 0.011*S.w", "short: y(2) - h - 34 | y(2) - h - 48"},
    {11, "off", "off"},
    {12, "x(13)", "short: y(13) - h | y(13) - h - 8"},
    {13, "x(4) - 8", "drives>=2: y(4) - h - 8 | short: y(4) - h - 56 | y(4) - h - 72"},
};

const Row kType9And10[] = {
    {0, "S.x + 0.5*S.w - w/2", "short: S.y + 0.25*S.h | S.y + 0.35*S.h"},
    {1, "maxX(11) - w", "maxY(11) + 24"},
    {2, "off", "off"},
    {3, "x(7)", "short: S.y + 90 | S.y + 132"},
    {4, "x(7)", "drives<2: y(5) - h - 8 | y(5) - h - 16"},
    {5, "x(7)", "y(6) - h - 8"},
    {6, "x(7)", "y(7) - h - 8"},
    {7, "x(8) + 8", "y(8) - h - 8"},
    {8, "short: S.x + 0.02*S.w | S.x + 0.04*S.w", "short: S.y + 0.96*S.h - h | S.y + 0.9*S.h - h"},
    {9, "maxX(10) - w", "y(10) - h - 16"},
    {10, "short: S.x + 0.89*S.w - w | S.x + 0.91*S.w - w", "maxY(8) - h"},
    {11, "maxX(10) - w", "y(3)"},
    {12, "off", "off"},
    {13, "maxX(1) - w - 24", "maxY(1) + 24"},
};

// The stock widget goes beside the weather widget of its row (kind 10); the
// processes widget it could follow is never placed in these types.
const Row kType11To14[] = {
    {0, "maxX(3) - w", "maxY(8) - h - 12"},
    {1, "x(8)", "S.y + 82"},
    {2, "short: S.x + 12 | S.x + 22", "short: S.y + 0.97*S.h - h - 12 | S.y + S.h - h - 42"},
    {3, "S.x + 0.9*S.w - w", "y(1)"},
    {4, "maxX(8) + 24", "maxY(8) - h - 24"},
    {5, "off", "off"},
    {6, "x(8)", "y(7) - h - 16"},
    {7, "x(8)", "short: y(8) - h - 16 | y(8) - h - 24"},
    {8, "maxX(2) + 24", "maxY(2) - h"},
    {9, "x(8)", "maxY(1) + 16"},
    {10, "maxX(1) + 24", "maxY(1) - h"},
    {11, "maxX(10) + 55", "y(1)"},
    {12, "off", "off"},
    {13, "off", "off"},
};

const Row kType15[] = {
    {0, "short: S.x + 0.91*S.w - w | S.x + 0.92*S.w - w", "short: S.y + S.h - h - 27 | S.y + S.h - h - 40"},
    {1, "x(9)", "short: y(9) - h - 8 | y(9) - h - 21"},
    {2, "short: S.x + 0.01*S.w | S.x + 0.02*S.w", "short: S.y + 0.96*S.h - h | S.y + 0.94*S.h - h"},
    {3, "x(1)", "short: y(1) - h - 8 | y(1) - h - 16"},
    {4, "x(5)", "y(5) - h - 16"},
    {5, "x(10)", "y(7) - h - 16"},
    {6, "maxX(8) + 32", "maxY(8) - h"},
    {7, "x(10)", "short: y(10) - h - 16 | y(10) - h - 68"},
    {8, "maxX(2) + 24", "midY(2) - h/2"},
    {9, "maxX(0) - w - 30", "short: y(0) - h - 8 | y(0) - h - 58"},
    {10, "S.x + 32", "short: y(13) - h - 16 | y(13) - h - 68"},
    {11, "off", "off"},
    {12, "off", "off"},
    {13, "S.x + 0.01*S.w", "y(8) - h - 16"},
};

const Row kType16[] = {
    {0, "S.x + 0.5*S.w - w/2", "S.y + 0.5*S.h - h/2"},
    {1, "short: S.x + 0.87*S.w - w | S.x + 0.9*S.w - w", "y(8)"},
    {2, "maxX(10) - w", "y(10) - h - 16"},
    {3, "short: S.x + 0.02*S.w | S.x + 0.01*S.w", "short: S.y + 0.98*S.h - h | S.y + 0.97*S.h - h"},
    {4, "maxX(8) + 16", "y(7) - h - 8"},
    {5, "x(3)", "short: S.y + 0.69*S.h - h | S.y + 0.72*S.h - h"},
    {6, "off", "off"},
    {7, "maxX(8) + 16", "maxY(8) - h - 8"},
    {8, "x(3)", "short: S.y + 71 | S.y + 84"},
    {9, "maxX(1) - w", "maxY(1) + 16"},
    {10, "short: S.x + 0.87*S.w - w | S.x + 0.9*S.w - w", "maxY(3) - h"},
    {11, "x(3)", "y(3) - h - 16"},
    {12, "off", "off"},
    {13, "short: maxX(3) + 16 | x(3)", "short: maxY(3) - h | y(5) - h - 16"},
};

// --- formulas -------------------------------------------------------------------

enum class Var { SX, SY, SW, SH, W, H, X, Y, WK, HK, MaxX, MaxY, MidX, MidY };

struct Node
{
    enum Op { Num, Ref, Add, Sub, Mul, Div, Neg } op = Num;
    double value = 0;
    Var var = Var::SX;
    int kind = -1;
    std::unique_ptr<Node> a, b;
};

enum Cond : unsigned { Always = 0, Short = 1, Tall = 2, FewDrives = 4, ManyDrives = 8 };

struct Case
{
    unsigned cond = Always;
    std::unique_ptr<Node> formula; // null: off
};

struct Cell
{
    std::vector<Case> cases;
};

struct Table
{
    Cell x[14], y[14];
};

class Parser
{
public:
    explicit Parser(const QString &text) : m_s(text.trimmed()) {}

    std::unique_ptr<Node> expression()
    {
        std::unique_ptr<Node> left;
        skip();
        if (peek() == QLatin1Char('-')) {
            ++m_i;
            auto n = std::make_unique<Node>();
            n->op = Node::Neg;
            n->a = term();
            left = std::move(n);
        } else {
            left = term();
        }
        for (;;) {
            skip();
            const QChar c = peek();
            if (c != QLatin1Char('+') && c != QLatin1Char('-'))
                break;
            ++m_i;
            auto n = std::make_unique<Node>();
            n->op = c == QLatin1Char('+') ? Node::Add : Node::Sub;
            n->a = std::move(left);
            n->b = term();
            left = std::move(n);
        }
        skip();
        Q_ASSERT_X(m_i == m_s.size(), "ThemeLayouts", qPrintable(m_s));
        return left;
    }

private:
    std::unique_ptr<Node> term()
    {
        auto left = factor();
        for (;;) {
            skip();
            const QChar c = peek();
            if (c != QLatin1Char('*') && c != QLatin1Char('/'))
                break;
            ++m_i;
            auto n = std::make_unique<Node>();
            n->op = c == QLatin1Char('*') ? Node::Mul : Node::Div;
            n->a = std::move(left);
            n->b = factor();
            left = std::move(n);
        }
        return left;
    }

    std::unique_ptr<Node> factor()
    {
        skip();
        auto n = std::make_unique<Node>();
        const int start = m_i;
        if (peek().isDigit()) {
            while (peek().isDigit() || peek() == QLatin1Char('.'))
                ++m_i;
            n->op = Node::Num;
            n->value = m_s.mid(start, m_i - start).toDouble();
            return n;
        }
        while (peek().isLetter() || peek() == QLatin1Char('.'))
            ++m_i;
        const QString name = m_s.mid(start, m_i - start);
        n->op = Node::Ref;
        int kind = -1;
        if (peek() == QLatin1Char('(')) {
            const int close = m_s.indexOf(QLatin1Char(')'), m_i);
            kind = m_s.mid(m_i + 1, close - m_i - 1).toInt();
            m_i = close + 1;
        }
        n->kind = kind;
        static const QHash<QString, Var> own{{QStringLiteral("S.x"), Var::SX}, {QStringLiteral("S.y"), Var::SY},
                                             {QStringLiteral("S.w"), Var::SW}, {QStringLiteral("S.h"), Var::SH},
                                             {QStringLiteral("w"), Var::W},    {QStringLiteral("h"), Var::H}};
        static const QHash<QString, Var> other{{QStringLiteral("x"), Var::X},       {QStringLiteral("y"), Var::Y},
                                               {QStringLiteral("w"), Var::WK},      {QStringLiteral("h"), Var::HK},
                                               {QStringLiteral("maxX"), Var::MaxX}, {QStringLiteral("maxY"), Var::MaxY},
                                               {QStringLiteral("midX"), Var::MidX}, {QStringLiteral("midY"), Var::MidY}};
        n->var = kind >= 0 ? other.value(name) : own.value(name);
        Q_ASSERT_X(kind >= 0 ? other.contains(name) : own.contains(name), "ThemeLayouts", qPrintable(m_s));
        return n;
    }

    void skip()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
    }
    QChar peek() const { return m_i < m_s.size() ? m_s.at(m_i) : QChar(); }

    QString m_s;
    int m_i = 0;
};

Cell parseCell(const char *text)
{
    Cell cell;
    for (const QString &part : QString::fromLatin1(text).split(QLatin1Char('|'))) {
        Case c;
        QString formula = part.trimmed();
        const int colon = formula.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            for (const QString &cond : formula.left(colon).split(QLatin1Char('&'))) {
                const QString t = cond.trimmed();
                if (t == QLatin1String("short"))
                    c.cond |= Short;
                else if (t == QLatin1String("tall"))
                    c.cond |= Tall;
                else if (t == QLatin1String("drives<2"))
                    c.cond |= FewDrives;
                else if (t == QLatin1String("drives>=2"))
                    c.cond |= ManyDrives;
                else
                    Q_ASSERT_X(false, "ThemeLayouts", text);
            }
            formula = formula.mid(colon + 1).trimmed();
        }
        if (formula != QLatin1String("off"))
            c.formula = Parser(formula).expression();
        cell.cases.push_back(std::move(c));
    }
    return cell;
}

template<size_t N>
std::unique_ptr<Table> parseTable(const Row (&rows)[N])
{
    auto table = std::make_unique<Table>();
    for (const Row &row : rows) {
        table->x[row.kind] = parseCell(row.x);
        table->y[row.kind] = parseCell(row.y);
    }
    return table;
}

const Table &tableFor(Layout layout)
{
    static const std::unique_ptr<Table> tables[] = {
        parseTable(kType0),     parseTable(kType1),    parseTable(kType2),      parseTable(kType3),
        parseTable(kType4),     parseTable(kType5And6), parseTable(kType7And8), parseTable(kType9And10),
        parseTable(kType11To14), parseTable(kType15),  parseTable(kType16)};
    switch (layout) {
    case Type0: return *tables[0];
    case Type1: return *tables[1];
    case Type2: return *tables[2];
    case Type3: return *tables[3];
    case Type4: return *tables[4];
    case Type5And6: return *tables[5];
    case Type7And8: return *tables[6];
    case Type9And10: return *tables[7];
    case Type11To14: return *tables[8];
    case Type15: return *tables[9];
    case Type16: return *tables[10];
    }
    return *tables[0];
}

class Evaluator
{
public:
    Evaluator(const Table &table, const Inputs &in) : m_table(table), m_in(in)
    {
        m_short = in.screen.height() <= 1000;
    }

    QRectF frame(int kind)
    {
        if (kind < 0 || kind > 13)
            return QRectF(QPointF(kOff, kOff), QSizeF());
        if (m_done[kind])
            return m_frames[kind];
        if (m_busy[kind]) // the tables never refer in a circle; should one, it reads as the origin
            return QRectF();
        m_busy[kind] = true;
        const QSizeF size = m_in.sizeOf ? m_in.sizeOf(kind) : QSizeF();
        const Node *fx = pick(m_table.x[kind]);
        const Node *fy = pick(m_table.y[kind]);
        double x = kOff, y = kOff;
        if (fx && fy) {
            x = eval(*fx, size);
            y = eval(*fy, size);
        }
        const int step = m_in.stepOf ? m_in.stepOf(kind) : 8;
        m_frames[kind] = QRectF(snap(x, step), snap(y, step), size.width(), size.height());
        m_busy[kind] = false;
        m_done[kind] = true;
        return m_frames[kind];
    }

private:
    const Node *pick(const Cell &cell) const
    {
        for (const Case &c : cell.cases) {
            if ((c.cond & Short) && !m_short)
                continue;
            if ((c.cond & Tall) && m_short)
                continue;
            if ((c.cond & FewDrives) && !(m_in.drives < 2))
                continue;
            if ((c.cond & ManyDrives) && !(m_in.drives >= 2))
                continue;
            return c.formula.get();
        }
        return nullptr;
    }

    double eval(const Node &n, const QSizeF &own)
    {
        switch (n.op) {
        case Node::Num: return n.value;
        case Node::Neg: return -eval(*n.a, own);
        case Node::Add: return eval(*n.a, own) + eval(*n.b, own);
        case Node::Sub: return eval(*n.a, own) - eval(*n.b, own);
        case Node::Mul: return eval(*n.a, own) * eval(*n.b, own);
        case Node::Div: return eval(*n.a, own) / eval(*n.b, own);
        case Node::Ref: break;
        }
        const QRectF &S = m_in.screen;
        switch (n.var) {
        case Var::SX: return S.x();
        case Var::SY: return S.y();
        case Var::SW: return S.width();
        case Var::SH: return S.height();
        case Var::W: return own.width();
        case Var::H: return own.height();
        default: break;
        }
        const QRectF r = frame(n.kind);
        switch (n.var) {
        case Var::X: return r.x();
        case Var::Y: return r.y();
        case Var::WK: return r.width();
        case Var::HK: return r.height();
        case Var::MaxX: return r.x() + r.width();
        case Var::MaxY: return r.y() + r.height();
        case Var::MidX: return r.x() + r.width() / 2;
        case Var::MidY: return r.y() + r.height() / 2;
        default: return 0;
        }
    }

    const Table &m_table;
    const Inputs &m_in;
    bool m_short = false;
    bool m_done[14] = {};
    bool m_busy[14] = {};
    QRectF m_frames[14];
};

} // namespace

double snap(double coordinate, int step)
{
    if (step <= 0 || !std::isfinite(coordinate))
        return coordinate;
    const double b = step * std::trunc(coordinate / step);
    return std::abs(coordinate - (b + step)) < std::abs(coordinate - b) ? b + step : b;
}

Frames framesFor(Layout layout, const Inputs &inputs)
{
    Evaluator e(tableFor(layout), inputs);
    Frames out;
    for (int kind = 0; kind < 14; ++kind)
        out.frame[kind] = e.frame(kind);
    return out;
}

QRectF frameFor(Layout layout, int kind, const Inputs &inputs)
{
    Evaluator e(tableFor(layout), inputs);
    return e.frame(kind);
}

} // namespace ThemeLayouts
