#include "print/LabelSheet.h"

#include "common/Arith.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/ProgramFiles.h"
#include "platform/AppFolders.h"
#include "settings/IniStream.h"

#include <QFileInfo>
#include <QPainter>
#include <algorithm>

namespace lumo {

QStringList LabelFormNames(const TIniStream& forms) {
    QStringList names;
    for (int i = 0; i < forms.Count(); ++i)
        names << forms.getSectionNames(i);
    return names;
}

namespace {

// A size entry: a whole number of hundredths of a millimetre, 0 when it is missing.
int ReadSize(TIniStream& forms, const QString& form, const QString& key, const QString& fileName,
             QStringList& problems) {
    const QString text = forms.ReadString(form, key, QString()).trimmed();
    bool ok = false;
    const int value = text.toInt(&ok);
    if (text.isEmpty()) {
        problems << QStringLiteral("Im Etikettenformat \"%1\" der Datei \"%2\" fehlt die Angabe %3.")
                        .arg(form, NativePath(fileName), key);
        return 0;
    }
    if (!ok || value < 0) {
        problems << QStringLiteral("Im Etikettenformat \"%1\" der Datei \"%2\" ist %3=%4 keine gültige Größe "
                                   "(ganze Hundertstel Millimeter).")
                        .arg(form, NativePath(fileName), key, text);
        return 0;
    }
    return value;
}

} // namespace

QStringList TEtiPage::LoadForm(TIniStream& forms, const QString& name, const QString& fileName) {
    FItems.clear();
    FName = name;
    QStringList problems;
    FEtikett.FWidth = ReadSize(forms, name, QStringLiteral("W"), fileName, problems);
    FEtikett.FHeight = ReadSize(forms, name, QStringLiteral("H"), fileName, problems);
    for (int i = 1;; ++i) {
        const QString key = QString::number(i);
        QPoint origin;
        try {
            origin = forms.ReadPoint(name, key, QStringLiteral("0,0"));
        } catch (const ELumoError& e) {
            problems << QStringLiteral(
                            "Im Etikettenformat \"%1\" der Datei \"%2\" ist das Etikett %3 fehlerhaft "
                            "und die folgenden fehlen: %4")
                            .arg(name, NativePath(fileName), key, e.Message());
            break;
        }
        if (origin.isNull())
            break;
        FItems.push_back({origin, {}, {}});
    }
    return problems;
}

QSize TEtiPage::FitImage(QSize available) {
    available = available.expandedTo(QSize(50, 60));
    QSize image;
    if (qint64(available.height()) * 212 < qint64(available.width()) * 299)
        image = QSize(MulDiv(available.height(), 212, 299), available.height());
    else
        image = QSize(available.width(), MulDiv(available.width(), 299, 212));
    FZoomNom = 10000;
    FZoomDenom = MulDiv(100, image.width(), 212);
    for (TEtiItem& item : FItems)
        item.FBmp = QImage();
    return image;
}

QRect TEtiPage::ScreenRect(int index) const {
    const TEtiItem& item = FItems[size_t(index)];
    const auto screen = [this](int v) {
        return MulDiv(v, FZoomDenom, FZoomNom);
    };
    const QPoint topLeft(screen(item.FOrigin.x()), screen(item.FOrigin.y()));
    const QPoint bottomRight(screen(item.FOrigin.x() + FEtikett.FWidth),
                             screen(item.FOrigin.y() + FEtikett.FHeight));
    return QRect(topLeft, bottomRight);
}

int TEtiPage::ItemAtPos(int x, int y) const {
    for (int i = 0; i < Count(); ++i)
        if (ScreenRect(i).contains(x, y))
            return i;
    return -1;
}

void TEtiPage::SetLabelPicture(int index, const QString& fileName) {
    if (index < 0 || index >= Count())
        return;
    FItems[size_t(index)].FPictFileName = fileName;
    FItems[size_t(index)].FBmp = QImage();
}

void TEtiPage::ToggleLabelPicture(int index, const QString& fileName) {
    if (index < 0 || index >= Count())
        return;
    SetLabelPicture(index, FItems[size_t(index)].FPictFileName == fileName ? QString() : fileName);
}

bool TEtiPage::GetAtLeast1LabelFilled() const {
    return std::any_of(FItems.begin(), FItems.end(),
                       [](const TEtiItem& i) { return !i.FPictFileName.isEmpty(); });
}

void TEtiPage::Draw(QPainter& painter, QSize image,
                    const std::function<QImage(const QString& file, QSize size)>& picture) {
    painter.fillRect(QRect(QPoint(0, 0), image), QColor(221, 221, 221));
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(0, 0), image).adjusted(0, 0, -1, -1));
    for (int i = 0; i < Count(); ++i) {
        TEtiItem& item = FItems[size_t(i)];
        const QRect r = ScreenRect(i);
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        if (item.FBmp.size() != r.size()) {
            item.FBmp = QImage(r.size(), QImage::Format_RGB32);
            item.FBmp.fill(Qt::white);
            QPainter label(&item.FBmp);
            if (!item.FPictFileName.isEmpty() && picture) {
                const QImage p = picture(item.FPictFileName, r.size());
                label.setRenderHint(QPainter::SmoothPixmapTransform);
                label.drawImage(QRect(QPoint(0, 0), r.size()), p);
            }
            label.setPen(Qt::black);
            label.drawRect(QRect(QPoint(0, 0), r.size()).adjusted(0, 0, -1, -1));
        }
        painter.drawImage(r.topLeft(), item.FBmp);
    }
}

QRect LabelPrintRect(QPoint origin, const TEtikett& etikett, int dpiX, int dpiY, QPoint offsetHmm) {
    const int x = origin.x() - offsetHmm.x();
    const int y = origin.y() - offsetHmm.y();
    return QRect(QPoint(MulDiv(x, dpiX, 2540), MulDiv(y, dpiY, 2540)),
                 QPoint(MulDiv(x + etikett.FWidth, dpiX, 2540), MulDiv(y + etikett.FHeight, dpiY, 2540)));
}

QSize NewLabelPictureSize(const TEtikett& etikett, int dpi, bool rotated) {
    const QSize size(MulDiv(etikett.FWidth, dpi, 2540), MulDiv(etikett.FHeight, dpi, 2540));
    return rotated ? size.transposed() : size;
}

int DrawLabelsOnPage(QPainter& painter, const TEtiPage& page, int dpiX, int dpiY, QPoint physicalOffset,
                     const std::function<QImage(const QString& file, QSize size)>& picture) {
    const QPoint offsetHmm(MulDiv(physicalOffset.x(), 2540, dpiX), MulDiv(physicalOffset.y(), 2540, dpiY));
    int printed = 0;
    for (int i = 0; i < page.Count(); ++i) {
        const TEtiItem& item = page.Item(i);
        if (item.FPictFileName.isEmpty())
            continue;
        const QRect r = LabelPrintRect(item.FOrigin, page.Etikett(), dpiX, dpiY, offsetHmm);
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        painter.save();
        painter.setClipRect(r);
        // The outline, then the picture over the whole label.
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        const QImage p = picture(item.FPictFileName, r.size());
        // Smooth when the picture is reduced, plain when it is enlarged.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, p.width() > r.width());
        painter.drawImage(r, p);
        painter.restore();
        ++printed;
    }
    return printed;
}

QString UserLabelFormsFile() {
    return RoamingDataFolder() + QStringLiteral("Vandor/") + kLabelFormsFileName;
}

QString InstalledLabelFormsFile() {
    return ProgramDataFile(kLabelFormsFileName);
}

QString LabelFormsFile() {
    for (const QString& candidate : {UserLabelFormsFile(), InstalledLabelFormsFile()})
        if (QFileInfo::exists(candidate))
            return candidate;
    return {};
}

} // namespace lumo
