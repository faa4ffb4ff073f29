#include "app/JpgQualityBox.h"

#include "settings/Setting.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

namespace lumo {

namespace {

QString QualityText(int quality) {
    return QStringLiteral("JPG-Qualität: ") + QString::number(quality) + u'%';
}

} // namespace

TJpgQualityBox::TJpgQualityBox(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FLabel = new QLabel(this);
    FSlider = new QSlider(Qt::Horizontal, this);
    FSlider->setObjectName(QStringLiteral("TrackBarJpgQuality"));
    FSlider->setRange(0, 100);
    FSlider->setPageStep(5);
    FSlider->setValue(ReadSetting(keys::JpgQuality));
    FLabel->setText(QualityText(FSlider->value()));
    layout->addWidget(FLabel);
    layout->addWidget(FSlider, 1);
    connect(FSlider, &QSlider::valueChanged, this, [this](int quality) {
        FLabel->setText(QualityText(quality));
        WriteSetting(keys::JpgQuality, quality);
    });
}

void TJpgQualityBox::SetQuality(int quality) {
    FSlider->setValue(quality);
}

} // namespace lumo
