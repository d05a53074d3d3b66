// Sliders with their value beside them.
#include "gui/ValueSlider.h"

#include <QLabel>
#include <QSlider>

// Makes a slider and a label that follows it, both without a parent, so the caller has to put them
// in a layout or own them.
QSlider* MakeValueSlider(int low, int high, int value, QLabel** text) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(low, high);
    // Set after the range, which would otherwise clamp it to the default 0 to 99.
    slider->setValue(value);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setMinimumWidth(160);
    *text = new QLabel(QString::number(slider->value()));
    (*text)->setMinimumWidth((*text)->fontMetrics().horizontalAdvance("0000"));
    QObject::connect(slider, &QSlider::valueChanged, *text,
                     [label = *text](int v) { label->setText(QString::number(v)); });
    return slider;
}
