/*
 * Works out where desktop widgets go on a screen, from tables that give each kind an x and a y
 * formula as text. The first request for a frame parses all built-in tables into expression trees,
 * which are then kept and shared. An evaluator picks the cases that fit the screen and the number
 * of drives, places a kind by first placing the kinds its formulas refer to, and snaps the result
 * to a grid. A separate check runs over the same parsed form and reports, cell by cell, text that
 * does not read, references in a circle and references to kinds that are not placed.
 */
#include "themes/ThemeLayouts.h"

#include <QDebug>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace ThemeLayouts {

namespace {

// Used for both axes of a kind that has no place. It passes through snap() like other coordinates:
// a step of 8 keeps -10000, since that is -1250 * 8, but a step of 7 turns it into -9996, so an
// exact comparison with it holds only for steps that divide 10000.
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

// One row of a table, as literal text. The order of rows within a table carries no meaning, since
// parseTable() files them by kind number and the evaluator resolves references on demand.
struct Row
{
    WidgetKind kind;
    const char *x;
    const char *y;
};

// The whole layout hangs from the clock: calendar and weather are centred on it, the player chain
// runs to its left and the memory chain to its right. On a screen at y 0 with height 1080, a clock
// 200 high gets 1080 - 367.2 - 200 = 512.8, which a step of 8 snaps to 512, and the others are
// reckoned from that 512.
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

// A fraction followed by "- w" or "- h" fixes the right or bottom edge, not the left or top. On a
// tall screen 1920 wide starting at x 0, a battery 300 wide gets 1401.6 - 300 = 1101.6, snapped to
// 1104 with a step of 8. Memory, CPU, fan and processes take their x from it, directly or through
// one another.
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

// The left column grows upward from the battery, so a change to the battery moves memory, fan,
// CPU, disk and network speed with it. Processes change anchor with the screen: on a short one
// they hang below the weather widget (top 80, height 120 gives 240), on a tall one their bottom
// edge sits at 0.38 of the height.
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

// Memory and battery refer to each other, which works only because memory reads w(Battery) and not
// a position. On a screen 1920 wide at x 0, with a battery 200 wide and memory 100 wide, memory
// gets 1747.2 - 200 - 100 - 4 = 1443.2, snapped to 1440 with a step of 8. The battery then starts
// from 1440 + 100 + 24 = 1564.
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

// Several independent anchors: the clock starts the centre stack that climbs through calendar to
// player, network speed carries CPU and processes, and the disk carries the battery. The disk's
// right edge moves inward from 0.89 to 0.86 of the width once there are two drives, and the
// battery follows because it is centred on the disk.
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

// The right column is one chain upward from the disk: network speed, network data, CPU, fan,
// memory, processes. The disk's own height comes from the battery on the other side, so moving the
// battery shifts both sides. With a battery bottom at 1026 and a disk 100 high, one drive gives
// 926 and two or more give 826, lifting the chain with it.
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

// The CPU anchors the left column upward and also sets the bottom edge of the weather widget. The
// right side is built from the top as well: stocks take the player's y, then calendar and network
// speed follow below, so a new y for the player moves all three.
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

// Two chains: events, calendar and player climb from the clock, while CPU, network speed, weather,
// memory, processes and disk climb from the battery. The CPU is centred on the battery's height: a
// battery at 800 and 200 high has its middle at 900, so a CPU widget 120 high goes to 840.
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

// Network speed changes place as a whole: on a short screen it stands right of the player, on a
// tall one above the processes. Its x and y cells therefore have to switch on the same condition,
// or one axis would come from one place and the other from the other.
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

// A node of a parsed formula, owning its operands. Num uses value, Ref uses var and kind, Neg uses
// only a, and the four arithmetic operators use both a and b.
struct Node
{
    enum Op { Num, Ref, Add, Sub, Mul, Div, Neg } op = Num;
    double value = 0;
    Var var = Var::SX;
    // Stays -1 for names about the screen or the widget's own size, which is how kindsIn() tells
    // them from references to another kind.
    int kind = -1;
    std::unique_ptr<Node> a, b;
};

// Bits, so that conditions joined with & can be or-ed together: "short & drives<2" is 1 | 4 = 5.
// Always is 0 because a case with no bit set passes each test in pickCase().
enum Cond : unsigned { Always = 0, Short = 1, Tall = 2, FewDrives = 4, ManyDrives = 8 };

struct Case
{
    unsigned cond = Always;
    std::unique_ptr<Node> formula; // null: off
};

// The cases stay in the order of the text, as the first that holds wins.
struct Cell
{
    std::vector<Case> cases;
    QString problem; // why the text does not read; empty when it does
};

// Both axes are indexed by kind number. A kind without a row keeps empty cells, for which
// pickCase() finds nothing, and the evaluator then puts it at kOff.
struct Table
{
    Cell x[kWidgetKindCount], y[kWidgetKindCount];
    bool given[kWidgetKindCount] = {};
    QString rowProblem[kWidgetKindCount]; // a kind given twice
};

// The macro drops the number and keeps the position in the list, so the kind list has to run from
// 0 upward without gaps for names[kind] to fit. A number that is no kind comes back as digits,
// which lets messages name it all the same.
QString kindName(int kind)
{
    static const char *const names[] = {
#define QUORLET_KIND_TEXT(name, number) #name,
        QUORLET_WIDGET_KIND_NUMBERS(QUORLET_KIND_TEXT)
#undef QUORLET_KIND_TEXT
    };
    return isWidgetKindNumber(kind) ? QString::fromLatin1(names[kind]) : QString::number(kind);
}

// Reads one formula. A text that does not read whole gives a problem, never a
// guess: a typo would otherwise place a widget at 0 without a word.
class Parser
{
public:
    explicit Parser(const QString &text) : m_s(text.trimmed()) {}

    // Entry point of a descent through expression(), term() and factor(). Those return nodes even
    // after an error, so the tree counts only if no problem was recorded and the text was used up:
    // "w + 2 3" parses as w + 2 but is refused for the "3" left over.
    std::unique_ptr<Node> formula()
    {
        auto n = expression();
        skip();
        if (m_problem.isEmpty() && m_i != m_s.size())
            fail(QStringLiteral("unexpected \"%1\"").arg(m_s.mid(m_i)));
        return m_problem.isEmpty() ? std::move(n) : nullptr;
    }
    const QString &problem() const { return m_problem; }

private:
    // Sums, read left to right: "y(CPU) - h - 8" becomes (y(CPU) - h) - 8. Nesting to the right
    // instead would turn the gap of 8 into an addition.
    std::unique_ptr<Node> expression()
    {
        std::unique_ptr<Node> left;
        skip();
        // A minus sign is accepted only at the start of a formula and covers just the first term,
        // so "-w + 4" is (-w) + 4. "3 * -2" does not read, because factor() knows no sign.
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
        return left;
    }

    // Products and quotients, gathered before expression() adds them up, so "S.w/2 - w/2"
    // subtracts two halves. They too group from the left: "w/2*h" is (w/2)*h.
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

    // Reads a number, an own or screen name, or a name with a kind in parentheses. It returns a
    // node on failure too, so the callers can attach it without a null test; the recorded problem
    // makes formula() discard the tree.
    std::unique_ptr<Node> factor()
    {
        skip();
        auto n = std::make_unique<Node>();
        const int start = m_i;
        if (peek().isDigit()) {
            while (peek().isDigit() || peek() == QLatin1Char('.'))
                ++m_i;
            bool ok = false;
            n->op = Node::Num;
            n->value = m_s.mid(start, m_i - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("\"%1\" is no number").arg(m_s.mid(start, m_i - start)));
            return n;
        }
        // The point counts as part of a name, which makes "S.x" one name and not two.
        while (peek().isLetter() || peek() == QLatin1Char('.'))
            ++m_i;
        const QString name = m_s.mid(start, m_i - start);
        if (name.isEmpty()) {
            fail(m_i < m_s.size() ? QStringLiteral("unexpected \"%1\"").arg(m_s.mid(m_i))
                                  : QStringLiteral("a term is missing at the end"));
            return n;
        }
        n->op = Node::Ref;
        // The parenthesis decides which set of names applies: "w" is the width of the widget being
        // placed, "w(CPU)" that of another kind. It has to follow the name directly, since no
        // blanks are skipped here.
        const bool ofAKind = peek() == QLatin1Char('(');
        if (ofAKind) {
            const int close = m_s.indexOf(QLatin1Char(')'), m_i);
            if (close < 0) {
                fail(QStringLiteral("\"(\" without \")\""));
                return n;
            }
            const QString kind = m_s.mid(m_i + 1, close - m_i - 1).trimmed();
            const auto named = widgetKindNamed(kind);
            if (!named)
                fail(QStringLiteral("no widget kind is called \"%1\"").arg(kind));
            n->kind = named ? kindNumber(*named) : -1;
            m_i = close + 1;
        }
        static const QHash<QString, Var> own{{QStringLiteral("S.x"), Var::SX}, {QStringLiteral("S.y"), Var::SY},
                                             {QStringLiteral("S.w"), Var::SW}, {QStringLiteral("S.h"), Var::SH},
                                             {QStringLiteral("w"), Var::W},    {QStringLiteral("h"), Var::H}};
        static const QHash<QString, Var> other{{QStringLiteral("x"), Var::X},       {QStringLiteral("y"), Var::Y},
                                               {QStringLiteral("w"), Var::WK},      {QStringLiteral("h"), Var::HK},
                                               {QStringLiteral("maxX"), Var::MaxX}, {QStringLiteral("maxY"), Var::MaxY},
                                               {QStringLiteral("midX"), Var::MidX}, {QStringLiteral("midY"), Var::MidY}};
        const QHash<QString, Var> &names = ofAKind ? other : own;
        if (!names.contains(name))
            fail(QStringLiteral("\"%1\" names nothing").arg(name));
        // For an unknown name value() returns the first enumerator, SX. The fail() above keeps
        // that from being used, because formula() then gives no tree.
        n->var = names.value(name);
        return n;
    }

    // Keeps the first problem, as those after it are often mere consequences of it.
    void fail(const QString &why)
    {
        if (m_problem.isEmpty())
            m_problem = why;
    }
    void skip()
    {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
    }
    // At the end of the text this is a null character, which is no digit, letter or operator, so
    // the reading loops stop there without a bounds test of their own.
    QChar peek() const { return m_i < m_s.size() ? m_s.at(m_i) : QChar(); }

    QString m_s;
    int m_i = 0;
    QString m_problem;
};

// Turns "short: S.x + 12 | S.x + 22" into two cases, the first with the Short bit, the second with
// none. Each part adds a case even when it does not read, and the first problem is kept with the
// cell. An empty text still yields one part, so it is reported as a missing formula and not taken
// for a cell without cases.
Cell parseCell(const QString &text)
{
    Cell cell;
    const auto fail = [&cell](const QString &why) {
        if (cell.problem.isEmpty())
            cell.problem = why;
    };
    for (const QString &part : text.split(QLatin1Char('|'))) {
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
                    fail(QStringLiteral("no case is called \"%1\"").arg(t));
            }
            formula = formula.mid(colon + 1).trimmed();
        }
        if (formula.isEmpty()) {
            fail(QStringLiteral("a formula is missing"));
        } else if (formula != QLatin1String("off")) {
            Parser parser(formula);
            c.formula = parser.formula();
            if (!c.formula)
                fail(parser.problem());
        }
        cell.cases.push_back(std::move(c));
    }
    return cell;
}

struct Rows
{
    Layout layout;
    const Row *rows;
    size_t count;
};

// tableFor() pairs these entries with the parsed tables by index and falls back to the first one,
// so the first position decides what an unlisted layout looks like.
const Rows kTables[] = {
    {Type0, kType0, std::size(kType0)},
    {Type1, kType1, std::size(kType1)},
    {Type2, kType2, std::size(kType2)},
    {Type3, kType3, std::size(kType3)},
    {Type4, kType4, std::size(kType4)},
    {Type5And6, kType5And6, std::size(kType5And6)},
    {Type7And8, kType7And8, std::size(kType7And8)},
    {Type9And10, kType9And10, std::size(kType9And10)},
    {Type11To14, kType11To14, std::size(kType11To14)},
    {Type15, kType15, std::size(kType15)},
    {Type16, kType16, std::size(kType16)},
};

// Brings a built-in table into the form checkTable() accepts, so that built-in rows and rows from
// a caller go through the same parser and checks.
QList<FormulaRow> rowsOf(const Rows &rows)
{
    QList<FormulaRow> out;
    for (size_t i = 0; i < rows.count; ++i)
        out.append({kindNumber(rows.rows[i].kind), QString::fromLatin1(rows.rows[i].x),
                    QString::fromLatin1(rows.rows[i].y)});
    return out;
}

// Files the rows by kind number. Of two rows for one kind the first is kept and the second only
// leaves a note in rowProblem, which checkTable() reports for both axes.
std::unique_ptr<Table> parseTable(const QList<FormulaRow> &rows)
{
    auto table = std::make_unique<Table>();
    for (const FormulaRow &row : rows) {
        const int kind = row.kind;
        // Has to come before any indexing, because the number goes straight into fixed arrays of
        // kWidgetKindCount entries.
        if (!isWidgetKindNumber(kind))
            continue;
        if (table->given[kind]) {
            table->rowProblem[kind] = QStringLiteral("the kind is given twice");
            continue;
        }
        table->given[kind] = true;
        table->x[kind] = parseCell(row.x);
        table->y[kind] = parseCell(row.y);
    }
    return table;
}

// The case of a cell that holds on a screen of that height with that many
// drives: the first whose conditions hold. Null when none does.
const Case *pickCase(const Cell &cell, bool shortScreen, qint64 drives)
{
    // Order decides, not how closely a case fits. With "drives>=2: A | short: B | C", a short
    // screen with two drives gets A, a short one with one drive gets B and a tall one with one
    // drive gets C. A case without a condition hides those written after it.
    for (const Case &c : cell.cases) {
        if ((c.cond & Short) && !shortScreen)
            continue;
        if ((c.cond & Tall) && shortScreen)
            continue;
        if ((c.cond & FewDrives) && !(drives < 2))
            continue;
        if ((c.cond & ManyDrives) && !(drives >= 2))
            continue;
        return &c;
    }
    return nullptr;
}

// The tables are parsed once, on the first call, and stay in a static vector, so the returned
// reference remains valid for an evaluator to hold.
const Table &tableFor(Layout layout)
{
    static const std::vector<std::unique_ptr<Table>> tables = [] {
        std::vector<std::unique_ptr<Table>> all;
        for (const Rows &rows : kTables) {
            all.push_back(parseTable(rowsOf(rows)));
            const Table &table = *all.back();
            // Runs inside the one-time initialisation, so a problem is logged once and not at each
            // placement. Only reading problems are logged here; circles and missing anchors come
            // out of formulas().
            for (int kind = 0; kind < kWidgetKindCount; ++kind)
                for (const Cell *cell : {&table.x[kind], &table.y[kind]})
                    if (!cell->problem.isEmpty())
                        qWarning().noquote() << QStringLiteral("[THEMES] built-in layout %1, %2: %3 - the widget "
                                                               "stays off the screens")
                                                    .arg(int(rows.layout))
                                                    .arg(kindName(kind), cell->problem);
        }
        return all;
    }();
    for (size_t i = 0; i < std::size(kTables); ++i)
        if (kTables[i].layout == layout)
            return *tables[i];
    return *tables[0];
}

// Places the kinds of one table for one set of inputs. Frames are cached and both the table and
// the inputs are held by reference, so an instance must not outlive them, and changed inputs need
// a new one.
class Evaluator
{
public:
    Evaluator(const Table &table, const Inputs &in) : m_table(table), m_in(in)
    {
        // The limit is inclusive: a height of 1000 is short, 1001 is tall.
        m_short = in.screen.height() <= 1000;
    }

    // Resolves a kind on demand: its formulas call back here for the kinds they name, so anchors
    // are placed before the widgets that lean on them, whatever order the caller asks in. A kind
    // that is off still gets its size, at kOff; a number that is no kind gets an empty size.
    QRectF frame(int kind)
    {
        if (!isWidgetKindNumber(kind))
            return QRectF(QPointF(kOff, kOff), QSizeF());
        if (m_done[kind])
            return m_frames[kind];
        if (m_busy[kind]) // the tables never refer in a circle (formulas() says so); should one, it reads as the origin
            return QRectF();
        m_busy[kind] = true;
        const QSizeF size = m_in.sizeOf ? m_in.sizeOf(kind) : QSizeF();
        const Case *cx = pickCase(m_table.x[kind], m_short, m_in.drives);
        const Case *cy = pickCase(m_table.y[kind], m_short, m_in.drives);
        double x = kOff, y = kOff;
        // Both axes need a formula. If either has none, both stay at kOff, so a widget cannot end
        // up half on the screen.
        if (cx && cy && cx->formula && cy->formula) {
            x = eval(*cx->formula, size);
            y = eval(*cy->formula, size);
        }
        const int step = m_in.stepOf ? m_in.stepOf(kind) : 8;
        // The cache holds the snapped position, so dependents build on the place the widget really
        // gets and a gap does not drift. Only the top left corner is snapped; the size is kept,
        // and right or bottom edges may lie off the grid.
        m_frames[kind] = QRectF(snap(x, step), snap(y, step), size.width(), size.height());
        m_busy[kind] = false;
        m_done[kind] = true;
        return m_frames[kind];
    }

private:
    // Computes a formula's raw value, before snapping. The size passed along belongs to the widget
    // being placed, so "w" keeps meaning that widget at any depth of the tree.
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
        // Another kind's size is its own whatever its place: read without
        // placing it, the kind may in turn be placed from this one (the memory
        // widget left of the battery, the battery right of the memory).
        if (n.var == Var::WK || n.var == Var::HK) {
            const QSizeF size = m_in.sizeOf && isWidgetKindNumber(n.kind) ? m_in.sizeOf(n.kind) : QSizeF();
            return n.var == Var::WK ? size.width() : size.height();
        }
        // May place the other kind first, and through it a whole chain, before this value is
        // known.
        const QRectF r = frame(n.kind);
        switch (n.var) {
        case Var::X: return r.x();
        case Var::Y: return r.y();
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
    // Done means the cached frame can be returned; busy means the kind is being worked out further
    // up the call stack, so meeting it again is a circle.
    bool m_done[kWidgetKindCount] = {};
    bool m_busy[kWidgetKindCount] = {};
    QRectF m_frames[kWidgetKindCount];
};

// --- the check of every formula ------------------------------------------------

// The kinds whose places a formula reads (a size, w(k) or h(k), is known
// whether or where the kind is placed).
void kindsIn(const Node &n, QList<int> &out)
{
    // The list doubles as the set of kinds already found, so a caller can pass the same one for
    // both axes and still get each kind once.
    if (n.op == Node::Ref && n.kind >= 0 && n.var != Var::WK && n.var != Var::HK && !out.contains(n.kind))
        out.append(n.kind);
    if (n.a)
        kindsIn(*n.a, out);
    if (n.b)
        kindsIn(*n.b, out);
}

// Stands for a group of screens, not a single one: cases ask only whether the height is short and
// whether there are at least two drives.
struct Screen
{
    bool shortScreen;
    qint64 drives;
    QString name() const
    {
        return QStringLiteral("%1 screens with %2").arg(shortScreen ? QStringLiteral("short") : QStringLiteral("tall"),
                                                         drives < 2 ? QStringLiteral("one drive")
                                                                    : QStringLiteral("two drives or more"));
    }
};
// These four cover every answer pickCase() can give, as no drives count like one and five count
// like two. A new kind of condition needs its combinations added here, or the check would pass
// over them.
const Screen kScreens[] = {{true, 1}, {true, 2}, {false, 1}, {false, 2}};

// Looks at the x cell alone. A kind whose two axes disagree is reported by problemOf() when that
// kind itself is checked.
bool placed(const Table &table, int kind, const Screen &on)
{
    const Case *x = pickCase(table.x[kind], on.shortScreen, on.drives);
    return x && x->formula;
}

// The kinds a kind's place depends on, on such a screen (both axes).
QList<int> referredTo(const Table &table, int kind, const Screen &on)
{
    QList<int> kinds;
    // Both axes count, even if only an x is asked for, because frame() works out x and y together.
    // If the clock's x used the player and the player's y used the clock, placing either would run
    // in a circle.
    for (const Cell *cell : {&table.x[kind], &table.y[kind]})
        if (const Case *c = pickCase(*cell, on.shortScreen, on.drives); c && c->formula)
            kindsIn(*c->formula, kinds);
    return kinds;
}

// Depth-first search along the references. The target is compared before the seen list is
// consulted, and that list ends the search when it runs into a circle that does not contain the
// target.
bool reaches(const Table &table, int from, int target, const Screen &on, QList<int> &seen)
{
    for (int next : referredTo(table, from, on)) {
        if (next == target)
            return true;
        if (seen.contains(next))
            continue;
        seen.append(next);
        if (reaches(table, next, target, on, seen))
            return true;
    }
    return false;
}

// Why a cell of a table places its widget wrongly on some screen, or empty.
QString problemOf(const Table &table, int kind, const Cell &cell, const Cell &otherAxis)
{
    // Comes first because an unreadable formula is null, just like "off", and the tests below
    // would take it for a widget left out on purpose.
    if (!cell.problem.isEmpty())
        return cell.problem;
    for (const Screen &on : kScreens) {
        const Case *c = pickCase(cell, on.shortScreen, on.drives);
        if (!c)
            return QStringLiteral("no formula for %1").arg(on.name());
        // A missing case on the other axis is passed over here, since it is reported when that
        // axis is checked in turn.
        const Case *other = pickCase(otherAxis, on.shortScreen, on.drives);
        if (other && bool(other->formula) != bool(c->formula))
            return QStringLiteral("off on one axis only on %1").arg(on.name());
        if (!c->formula)
            continue;
        QList<int> kinds;
        kindsIn(*c->formula, kinds);
        for (int k : kinds) {
            if (k == kind)
                return QStringLiteral("refers to its own kind");
            // A kind that is off still has coordinates, so "maxX(Stocks) + 55" would quietly give
            // -10000 plus a width plus 55 and carry this widget away too.
            if (!placed(table, k, on))
                return QStringLiteral("refers to %1, which this layout does not place on %2").arg(kindName(k), on.name());
            QList<int> seen;
            if (reaches(table, k, kind, on, seen))
                return QStringLiteral("refers back to itself through %1 on %2").arg(kindName(k), on.name());
        }
    }
    return QString();
}

} // namespace

// Gives two entries for each kind, x then y, in order of kind number, however many rows come in.
// An empty problem means nothing was found. Rows whose number is no kind do not show up in the
// result.
QList<Formula> checkTable(Layout layout, const QList<FormulaRow> &rows)
{
    const std::unique_ptr<Table> table = parseTable(rows);
    QList<Formula> out;
    for (int kind = 0; kind < kWidgetKindCount; ++kind) {
        const FormulaRow *row = nullptr;
        // Takes the first row of the kind, the same one parseTable() keeps, so the text reported
        // is the text that was checked.
        for (const FormulaRow &r : rows)
            if (r.kind == kind) {
                row = &r;
                break;
            }
        for (const char axis : {'x', 'y'}) {
            Formula f{layout, kind, axis, row ? (axis == 'x' ? row->x : row->y) : QString(), QString()};
            // A missing row is told apart here, as its empty cells would otherwise be reported as
            // having no formula for short screens with one drive. Row problems come next and
            // replace those of the single cells.
            if (!row)
                f.problem = QStringLiteral("the layout has no row for %1").arg(kindName(kind));
            else if (!table->rowProblem[kind].isEmpty())
                f.problem = table->rowProblem[kind];
            else
                f.problem = axis == 'x' ? problemOf(*table, kind, table->x[kind], table->y[kind])
                                        : problemOf(*table, kind, table->y[kind], table->x[kind]);
            out.append(f);
        }
    }
    return out;
}

// Parses the built-in rows anew and leaves the tables kept by tableFor() alone, so it can run
// before any widget is placed.
QList<Formula> formulas()
{
    QList<Formula> out;
    for (const Rows &rows : kTables)
        out += checkTable(rows.layout, rowsOf(rows));
    return out;
}

double snap(double coordinate, int step)
{
    if (step <= 0 || !std::isfinite(coordinate))
        return coordinate;
    const double b = step * std::trunc(coordinate / step);
    return std::abs(coordinate - (b + step)) < std::abs(coordinate - b) ? b + step : b;
}

// One evaluator serves all kinds, so an anchor shared by several widgets is worked out once. Kinds
// that are off are in the result too, at kOff.
Frames framesFor(Layout layout, const Inputs &inputs)
{
    Evaluator e(tableFor(layout), inputs);
    Frames out;
    for (int kind = 0; kind < kWidgetKindCount; ++kind)
        out.frame[kind] = e.frame(kind);
    return out;
}

// Works out this kind and the ones it leans on, and drops the cache afterwards. For several kinds
// on the same screen framesFor() avoids repeating the shared anchors.
QRectF frameFor(Layout layout, int kind, const Inputs &inputs)
{
    Evaluator e(tableFor(layout), inputs);
    return e.frame(kind);
}

} // namespace ThemeLayouts
