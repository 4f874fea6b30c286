#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace pokori {

class CategoryTotalsModel;

// The 費目 of a CategoryTotalsModel as two rings side by side: where the money
// went (支払) and where it came from (入金), each 費目 a part of the ring in
// its colour, in the table's order (biggest first, from the top, clockwise),
// the sum in the middle. A click on a part chooses that 費目, as a click on
// its row does. Drawn with a painter of its own over the model.
class CategoryChart : public QWidget {
    Q_OBJECT

public:
    enum class Ring { Payments, Deposits };

    explicit CategoryChart(QWidget *parent = nullptr);

    void setModel(CategoryTotalsModel *model);

    // One part of a ring as drawn: the model row of its 費目, where it
    // starts and how far it goes (degrees clockwise from the top).
    struct Part {
        int modelRow = -1;
        double start = 0;
        double span = 0;
        QColor colour;
    };
    QList<Part> parts(Ring ring) const;
    // The model row of the 費目 drawn at a point; -1 for none.
    int modelRowAt(const QPoint &pos) const;
    // Where a ring is drawn.
    QRectF ringRect(Ring ring) const;
    // What hovering a part shows: "おやつ\n支払 1,200円 (35.0%)".
    QString hoverText(int modelRow, Ring ring) const;

Q_SIGNALS:
    void categoryClicked(int modelRow);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<Ring> ringAt(const QPoint &pos, double *angle) const;

    void draw(QPainter &painter);

    CategoryTotalsModel *m_model = nullptr;
    // The rings as last drawn: painted again without a change they are only copied.
    QPixmap m_drawn;
    bool m_drawnValid = false;
};

} // namespace pokori
