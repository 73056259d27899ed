// The least a Qt widgets program pays for what Quorlet does at idle: ten
// frameless windows, each repainted once a second with a filled background and
// a line of text. bench/idle/run.sh runs it beside Quorlet and conky, so the
// idle figures can be read against what the toolkit itself costs.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {
class Tile : public QWidget
{
public:
    int value = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x2b, 0x2b, 0x2b));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QString::number(value));
    }
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<Tile *> tiles;
    for (int i = 0; i < 10; ++i) {
        auto *tile = new Tile;
        tile->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        tile->setGeometry(24 + (i % 5) * 220, 24 + (i / 5) * 140, 200, 120);
        tile->show();
        tiles.append(tile);
    }
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        for (Tile *tile : tiles) {
            ++tile->value;
            tile->update();
        }
    });
    tick.start(1000);
    return app.exec();
}
