#include "app/JpgQualityBox.h"

#include "settings/Setting.h"
#include "settings/UserSettings.h"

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
    // The settings file gets the new position as soon as the slider rests (not on every step
    // of a drag): a quality the user set is kept even if the program does not end normally.
    FSaveSoon.setSingleShot(true);
    FSaveSoon.setInterval(500);
    connect(&FSaveSoon, &QTimer::timeout, this, [] { Settings().Save(); });
    connect(FSlider, &QSlider::valueChanged, this, [this](int quality) {
        FLabel->setText(QualityText(quality));
        if (ReadSetting(keys::JpgQuality) == quality)
            return;
        WriteSetting(keys::JpgQuality, quality);
        FSaveSoon.start();
    });
}

TJpgQualityBox::~TJpgQualityBox() {
    if (FSaveSoon.isActive())
        Settings().Save();
}

void TJpgQualityBox::SetQuality(int quality) {
    FSlider->setValue(quality);
}

} // namespace lumo
