#pragma once

#include <QObject>
#include <memory>

class QPrinter;

namespace lumo {

class TBrowseController;
class TLabelPage;
class TMainActions;
class TMainLayout;
class TOverviewPage;
class TPictureDisplay;

// The window's printing: the program's printer, the pages "Übersicht" and "Etikettendruck"
// in the page control, and the commands "&Drucken", "Drucker &einstellen" and "&Seitenansicht".
class TPrintingPages : public QObject {
    Q_OBJECT
public:
    TPrintingPages(TMainLayout& layout, TMainActions& actions, TBrowseController& browse,
                   TPictureDisplay& display, QObject* parent);
    ~TPrintingPages() override;

    TOverviewPage& Overview() { return *FOverview; }
    TLabelPage& Labels() { return *FLabels; }
    QPrinter& Printer() { return *FPrinter; }
    // The page control now shows `page`.
    void PageShown(int page);

private:
    std::unique_ptr<QPrinter> FPrinter;
    TOverviewPage* FOverview;
    TLabelPage* FLabels;
};

} // namespace lumo
