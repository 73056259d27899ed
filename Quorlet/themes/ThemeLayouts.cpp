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
// w(k) h(k) maxX(k) maxY(k) midX(k) midY(k) of another kind k (named as in
// the WidgetKind enum: x(Weather)), with numbers,
// + - * / and no brackets. "off" places the kind at (-10000, -10000).

using K = WidgetKind;

struct Row
{
    WidgetKind kind;
    const char *x;
    const char *y;
};

const Row kType0[] = {
    {K::Clock, "short: S.x + S.w/2 - w/2 - 8 | S.x + S.w/2 - w/2", "S.y + S.h - 0.34*S.h - h"},
    {K::Calendar, "midX(Clock) - w/2", "y(Clock) - h - 30"},
    {K::Battery, "maxX(NetworkSpeed) - w - 32", "y(NetworkSpeed) - h - 16"},
    {K::Player, "x(Clock) - w - 24", "maxY(Clock) - h"},
    {K::Disk, "x(Fan)", "y(Processes) - h - 16"},
    {K::Processes, "x(Fan)", "y(Fan) - h - 16"},
    {K::Fan, "x(CPU)", "y(CPU) - h - 16"},
    {K::Memory, "maxX(Clock) + 16", "maxY(Clock) - h"},
    {K::CPU, "x(Memory)", "y(Memory) - h - 16"},
    {K::Events, "maxX(Memory) + 16", "maxY(Memory) - h"},
    {K::Weather, "midX(Clock) - w/2", "maxY(Clock) + 32"},
    {K::Stocks, "x(Player) - w - 24", "maxY(Player) - h"},
    {K::NetworkData, "off", "off"},
    {K::NetworkSpeed, "maxX(Player) - w", "y(Player) - h - 16"},
};

const Row kType1[] = {
    {K::Clock, "S.x + 0.5*S.w - w/2 + 5", "S.y + 0.86*S.h - h/2"},
    {K::Calendar, "S.x + 0.25*S.w - w/2", "S.y + 0.5*S.h - h/2"},
    {K::Battery, "short: S.x + 0.75*S.w - w | S.x + 0.73*S.w - w", "short: S.y + 0.64*S.h - h | S.y + 0.63*S.h - h"},
    {K::Player, "off", "off"},
    {K::Disk, "x(Calendar)", "y(Calendar) - h"},
    {K::Processes, "x(Battery)", "y(CPU) - h - 8"},
    {K::Fan, "x(CPU)", "y(Memory) - h - 8"},
    {K::Memory, "x(Battery)", "y(Battery) - h - 8"},
    {K::CPU, "x(Memory)", "y(Memory) - h"},
    {K::Events, "off", "off"},
    {K::Weather, "S.x + 0.5*S.w - w/2", "short: maxY(Clock) - 0.68*S.h - h | maxY(Clock) - 0.72*S.h - h"},
    {K::Stocks, "off", "off"},
    {K::NetworkData, "off", "off"},
    {K::NetworkSpeed, "off", "off"},
};

const Row kType2[] = {
    {K::Clock, "S.x + 0.5*S.w - w/2 + 8", "S.y + 0.5*S.h - 0.2*h"},
    {K::Calendar, "maxX(Player) - w", "y(Weather)"},
    {K::Battery, "S.x + 0.02*S.w", "short: S.y + 0.98*S.h - h | S.y + 0.95*S.h - h"},
    {K::Player, "short: S.x + 0.96*S.w - w | S.x + 0.92*S.w - w", "maxY(Battery) - h"},
    {K::Disk, "x(CPU)", "drives<2: y(CPU) - h - 8 | y(CPU) - h - 24"},
    {K::Processes, "x(Disk) + 10", "short: maxY(Weather) + 40 | S.y + 0.38*S.h - h"},
    {K::Fan, "x(Memory)", "y(Memory) - h"},
    {K::Memory, "x(Battery) - 6", "y(Battery) - h - 16"},
    {K::CPU, "x(Memory)", "y(Memory) - h - 6"},
    {K::Events, "off", "off"},
    {K::Weather, "x(Disk) - 2", "S.y + 80"},
    {K::Stocks, "off", "off"},
    {K::NetworkData, "off", "off"},
    {K::NetworkSpeed, "x(Disk) + 8", "short: y(Disk) - h - 24 | y(Disk) - h - 80"},
};

const Row kType3[] = {
    {K::Clock, "S.x + 0.32*S.w", "S.y + 0.5*S.h - h/2"},
    {K::Calendar, "S.x + 0.04*S.w", "maxY(Clock) - h - 40"},
    {K::Battery, "maxX(Memory) + 24", "maxY(Memory) - h"},
    {K::Player, "maxX(Battery) + 32", "maxY(Memory) - h"},
    {K::Disk, "x(Memory)", "y(Fan) - h - 8"},
    {K::Processes, "x(Memory) - 8", "y(Battery) - h - 144"},
    {K::Fan, "x(Memory)", "y(CPU) - h - 8"},
    {K::Memory, "S.x + 0.91*S.w - w(Battery) - w - 4", "maxY(Clock) - h - 40"},
    {K::CPU, "x(Memory)", "y(Memory) - h - 8"},
    {K::Events, "off", "off"},
    {K::Weather, "midX(Calendar) - w/2", "y(Calendar) - h - 48"},
    {K::Stocks, "off", "off"},
    {K::NetworkData, "off", "off"},
    {K::NetworkSpeed, "x(Weather) + 24", "y(Weather) - h - 48"},
};

const Row kType4[] = {
    {K::Clock, "S.x + 0.5*S.w - w/2", "S.y + 0.58*S.h"},
    {K::Calendar, "midX(Clock) - w/2", "y(Clock) - h - 24"},
    {K::Battery, "midX(Disk) - w/2", "y(Disk) - h - 24"},
    {K::Player, "S.x + 0.5*S.w - w/2", "y(Calendar) - h - 24"},
    {K::Disk, "drives<2: S.x + 0.89*S.w - w | S.x + 0.86*S.w - w", "S.y + 0.94*S.h - h"},
    {K::Processes, "x(NetworkSpeed)", "y(CPU) - h - 64"},
    {K::Fan, "x(CPU)", "y(Memory) - h - 8"},
    {K::Memory, "S.x + 0.23*S.w - w/2", "S.y + 0.35*S.h - h/2"},
    {K::CPU, "x(NetworkSpeed)", "y(NetworkSpeed) - h - 48"},
    {K::Events, "off", "off"},
    {K::Weather, "S.x + 0.5*S.w - w/2", "S.y + 0.91*S.h - h"},
    {K::Stocks, "off", "off"},
    {K::NetworkData, "off", "off"},
    {K::NetworkSpeed, "S.x + 0.03*S.w", "S.y + 0.91*S.h - h"},
};

const Row kType5And6[] = {
    {K::Clock, "x(Weather)", "S.y + 0.5*S.h - h/2"},
    {K::Calendar, "midX(Clock) - 0.4*w", "y(Clock) - h"},
    {K::Battery, "short: S.x + 0.03*S.w | S.x + 0.02*S.w", "short: S.y + 0.96*S.h - h | S.y + 0.95*S.h - h"},
    {K::Player, "x(Battery)", "S.y + 95"},
    {K::Disk, "short: S.x + 0.92*S.w - w | S.x + 0.94*S.w - w", "drives<2: maxY(Battery) - h | maxY(Battery) - 2*h"},
    {K::Processes, "x(Disk)", "short: y(Memory) - h - 8 | y(Memory) - h - 24"},
    {K::Fan, "x(Disk)", "short: y(CPU) - h - 8 | y(CPU) - h - 24"},
    {K::Memory, "x(Disk)", "short: y(Fan) - h - 8 | y(Fan) - h - 24"},
    {K::CPU, "x(Disk)", "short: y(NetworkData) - h - 8 | y(NetworkData) - h - 24"},
    {K::Events, "off", "off"},
    {K::Weather, "short: S.x + 0.02*S.w | S.x + 0.011*S.w", "short: y(Battery) - h - 34 | y(Battery) - h - 48"},
    {K::Stocks, "off", "off"},
    {K::NetworkData, "x(NetworkSpeed)", "short: y(NetworkSpeed) - h - 8 | y(NetworkSpeed) - h"},
    {K::NetworkSpeed, "x(Disk) - 8", "short: y(Disk) - h - 56 | y(Disk) - h - 72"},
};

// Types 7 and 8: types 5 and 6 with these rows.
const Row kType7And8[] = {
    {K::Clock, "x(Weather)", "S.y + 0.5*S.h - h/2"},
    {K::Calendar, "midX(Clock) - 0.4*w", "y(Clock) - h"},
    {K::Battery, "short: S.x + 0.03*S.w | S.x + 0.02*S.w", "short: S.y + 0.94*S.h - h | S.y + 0.93*S.h - h"},
    {K::Player, "x(Battery)", "S.y + 95"},
    {K::Disk, "short: S.x + 0.92*S.w - w | S.x + 0.94*S.w - w", "maxY(Battery) - h"},
    {K::Processes, "x(Disk)", "short: y(Memory) - h - 8 | y(Memory) - h - 24"},
    {K::Fan, "x(Disk)", "short: y(CPU) - h - 8 | y(CPU) - h - 24"},
    {K::Memory, "x(Disk)", "short: y(Fan) - h - 8 | y(Fan) - h - 24"},
    {K::CPU, "x(Disk)", "short: y(NetworkData) - h - 8 | y(NetworkData) - h - 24"},
    {K::Events, "off", "off"},
    {K::Weather, "short: S.x + 0.02*S.w | S.x + 0.011*S.w", "short: y(Battery) - h - 34 | y(Battery) - h - 48"},
    {K::Stocks, "off", "off"},
    {K::NetworkData, "x(NetworkSpeed)", "short: y(NetworkSpeed) - h | y(NetworkSpeed) - h - 8"},
    {K::NetworkSpeed, "x(Disk) - 8", "drives>=2: y(Disk) - h - 8 | short: y(Disk) - h - 56 | y(Disk) - h - 72"},
};

const Row kType9And10[] = {
    {K::Clock, "S.x + 0.5*S.w - w/2", "short: S.y + 0.25*S.h | S.y + 0.35*S.h"},
    {K::Calendar, "maxX(Stocks) - w", "maxY(Stocks) + 24"},
    {K::Battery, "off", "off"},
    {K::Player, "x(Memory)", "short: S.y + 90 | S.y + 132"},
    {K::Disk, "x(Memory)", "drives<2: y(Processes) - h - 8 | y(Processes) - h - 16"},
    {K::Processes, "x(Memory)", "y(Fan) - h - 8"},
    {K::Fan, "x(Memory)", "y(Memory) - h - 8"},
    {K::Memory, "x(CPU) + 8", "y(CPU) - h - 8"},
    {K::CPU, "short: S.x + 0.02*S.w | S.x + 0.04*S.w", "short: S.y + 0.96*S.h - h | S.y + 0.9*S.h - h"},
    {K::Events, "maxX(Weather) - w", "y(Weather) - h - 16"},
    {K::Weather, "short: S.x + 0.89*S.w - w | S.x + 0.91*S.w - w", "maxY(CPU) - h"},
    {K::Stocks, "maxX(Weather) - w", "y(Player)"},
    {K::NetworkData, "off", "off"},
    {K::NetworkSpeed, "maxX(Calendar) - w - 24", "maxY(Calendar) + 24"},
};

// The stock widget goes beside the weather widget of its row; the
// processes widget it could follow is never placed in these types.
const Row kType11To14[] = {
    {K::Clock, "maxX(Player) - w", "maxY(CPU) - h - 12"},
    {K::Calendar, "x(CPU)", "S.y + 82"},
    {K::Battery, "short: S.x + 12 | S.x + 22", "short: S.y + 0.97*S.h - h - 12 | S.y + S.h - h - 42"},
    {K::Player, "S.x + 0.9*S.w - w", "y(Calendar)"},
    {K::Disk, "maxX(CPU) + 24", "maxY(CPU) - h - 24"},
    {K::Processes, "off", "off"},
    {K::Fan, "x(CPU)", "y(Memory) - h - 16"},
    {K::Memory, "x(CPU)", "short: y(CPU) - h - 16 | y(CPU) - h - 24"},
    {K::CPU, "maxX(Battery) + 24", "maxY(Battery) - h"},
    {K::Events, "x(CPU)", "maxY(Calendar) + 16"},
    {K::Weather, "maxX(Calendar) + 24", "maxY(Calendar) - h"},
    {K::Stocks, "maxX(Weather) + 55", "y(Calendar)"},
    {K::NetworkData, "off", "off"},
    {K::NetworkSpeed, "off", "off"},
};

const Row kType15[] = {
    {K::Clock, "short: S.x + 0.91*S.w - w | S.x + 0.92*S.w - w", "short: S.y + S.h - h - 27 | S.y + S.h - h - 40"},
    {K::Calendar, "x(Events)", "short: y(Events) - h - 8 | y(Events) - h - 21"},
    {K::Battery, "short: S.x + 0.01*S.w | S.x + 0.02*S.w", "short: S.y + 0.96*S.h - h | S.y + 0.94*S.h - h"},
    {K::Player, "x(Calendar)", "short: y(Calendar) - h - 8 | y(Calendar) - h - 16"},
    {K::Disk, "x(Processes)", "y(Processes) - h - 16"},
    {K::Processes, "x(Weather)", "y(Memory) - h - 16"},
    {K::Fan, "maxX(CPU) + 32", "maxY(CPU) - h"},
    {K::Memory, "x(Weather)", "short: y(Weather) - h - 16 | y(Weather) - h - 68"},
    {K::CPU, "maxX(Battery) + 24", "midY(Battery) - h/2"},
    {K::Events, "maxX(Clock) - w - 30", "short: y(Clock) - h - 8 | y(Clock) - h - 58"},
    {K::Weather, "S.x + 32", "short: y(NetworkSpeed) - h - 16 | y(NetworkSpeed) - h - 68"},
    {K::Stocks, "off", "off"},
    {K::NetworkData, "off", "off"},
    {K::NetworkSpeed, "S.x + 0.01*S.w", "y(CPU) - h - 16"},
};

const Row kType16[] = {
    {K::Clock, "S.x + 0.5*S.w - w/2", "S.y + 0.5*S.h - h/2"},
    {K::Calendar, "short: S.x + 0.87*S.w - w | S.x + 0.9*S.w - w", "y(CPU)"},
    {K::Battery, "maxX(Weather) - w", "y(Weather) - h - 16"},
    {K::Player, "short: S.x + 0.02*S.w | S.x + 0.01*S.w", "short: S.y + 0.98*S.h - h | S.y + 0.97*S.h - h"},
    {K::Disk, "maxX(CPU) + 16", "y(Memory) - h - 8"},
    {K::Processes, "x(Player)", "short: S.y + 0.69*S.h - h | S.y + 0.72*S.h - h"},
    {K::Fan, "off", "off"},
    {K::Memory, "maxX(CPU) + 16", "maxY(CPU) - h - 8"},
    {K::CPU, "x(Player)", "short: S.y + 71 | S.y + 84"},
    {K::Events, "maxX(Calendar) - w", "maxY(Calendar) + 16"},
    {K::Weather, "short: S.x + 0.87*S.w - w | S.x + 0.9*S.w - w", "maxY(Player) - h"},
    {K::Stocks, "x(Player)", "y(Player) - h - 16"},
    {K::NetworkData, "off", "off"},
    {K::NetworkSpeed, "short: maxX(Player) + 16 | x(Player)", "short: maxY(Player) - h | y(Processes) - h - 16"},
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
    Cell x[kWidgetKindCount], y[kWidgetKindCount];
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
            const auto named = widgetKindNamed(m_s.mid(m_i + 1, close - m_i - 1));
            Q_ASSERT_X(named, "ThemeLayouts", qPrintable(m_s));
            kind = named ? kindNumber(*named) : -1;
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
        table->x[kindNumber(row.kind)] = parseCell(row.x);
        table->y[kindNumber(row.kind)] = parseCell(row.y);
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
        if (!isWidgetKindNumber(kind))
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
    bool m_done[kWidgetKindCount] = {};
    bool m_busy[kWidgetKindCount] = {};
    QRectF m_frames[kWidgetKindCount];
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
    for (int kind = 0; kind < kWidgetKindCount; ++kind)
        out.frame[kind] = e.frame(kind);
    return out;
}

QRectF frameFor(Layout layout, int kind, const Inputs &inputs)
{
    Evaluator e(tableFor(layout), inputs);
    return e.frame(kind);
}

} // namespace ThemeLayouts
