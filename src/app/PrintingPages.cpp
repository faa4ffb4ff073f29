#include "app/PrintingPages.h"

#include "app/MainActions.h"
#include "app/MainLayout.h"
#include "browse/BrowseController.h"
#include "browse/PictureDisplay.h"
#include "catalogue/Thumbnails.h"
#include "common/FileNames.h"
#include "print/LabelPage.h"
#include "print/OverviewPage.h"
#include "print/PrintDialogService.h"

#include <QPrinter>
#include <QTabWidget>

namespace lumo {

TPrintingPages::TPrintingPages(TMainLayout& layout, TMainActions& actions, TBrowseController& browse,
                               TPictureDisplay& display, QObject* parent)
    : QObject(parent), FPrinter(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    SetUpProgramPrinter(*FPrinter);

    TOverviewPage::TSource overview;
    overview.files = [&browse] {
        QStringList files;
        for (int i = 0; i < browse.PicList().Count(); ++i)
            files << browse.PicList().Pictures(i).FFileName;
        return files;
    };
    overview.folder = [&browse] {
        return NativePath(browse.Directory());
    };
    // The preview's cells are small: the grid's thumbnails will do, as they become ready.
    overview.thumbnail = [&browse](int index) {
        const QImage* thumb = browse.CellThumbnail(index);
        return thumb ? *thumb : QImage();
    };
    overview.keepGoing = [&browse] {
        return !browse.Canceling();
    };
    FOverview = new TOverviewPage(*FPrinter, overview);
    layout.AddPage(TMainLayout::pgOverview, FOverview);

    TLabelPage::TSource labels;
    labels.currentPicture = [&display] {
        return display.FileName();
    };
    labels.screenPicture = [&browse](const QString& file, QSize size) {
        // The thumbnail when the label is not much larger on screen; otherwise decoded.
        const int index = browse.PicList().FindPictureByFileName(file);
        const QImage* thumb = index >= 0 ? browse.CellThumbnail(index) : nullptr;
        return thumb && thumb->width() * 2 >= size.width() ? *thumb : QImage();
    };
    FLabels = new TLabelPage(*FPrinter, labels);
    layout.AddPage(TMainLayout::pgLabels, FLabels);

    connect(&browse, &TBrowseController::GridChanged, FOverview, &TOverviewPage::RepaintPreview);
    connect(&browse, &TBrowseController::ThumbnailReady, FOverview, [this](const QString&) {
        if (FOverview->isVisible())
            FOverview->RepaintPreview();
    });
    actions.SetHandler(TCommand::Print, [this](bool) { FOverview->Print(); });
    actions.SetHandler(TCommand::PrintSetup,
                       [this](bool) { PrintDialogs().Run(*FPrinter, QStringLiteral("Drucker einstellen")); });
    // The preview of the sheets is the page "Übersicht".
    actions.SetHandler(TCommand::PrintPreview,
                       [&layout](bool) { layout.Pages()->setCurrentIndex(TMainLayout::pgOverview); });
}

TPrintingPages::~TPrintingPages() = default;

void TPrintingPages::PageShown(int page) {
    if (page == TMainLayout::pgLabels)
        FLabels->FirstShow();
    else if (page == TMainLayout::pgOverview)
        FOverview->RepaintPreview();
}

} // namespace lumo
