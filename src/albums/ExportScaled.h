#pragma once

#include <QSize>
#include <QString>
#include <atomic>
#include <optional>

namespace lumo {

// How the export of one picture ended.
enum TExportResult {
    er_Done = 0,      // written
    er_Failed = 1,    // not written; `error` says why when it can
    er_CancelAll = 2, // the user ended the whole export
    er_Skipped = 3,   // the user kept the existing file, or the export was stopped
};

struct TExportOutcome {
    TExportResult result = er_Failed;
    QString error;   // German, for the notice; empty when the standard text applies
    QString written; // the file written
};

// The size a w x h picture is exported at into a box: fitted keeping its proportions and
// never enlarged. First as wide as the box allows (height scaled by MulDiv); when that is
// still too high, the height is the box's and the width MulDiv(W, h, H). At least 1 x 1.
QSize ExportSize(const QSize& picture, const QSize& box);

// The question before overwriting: "Datei\r" + file + "\rexistiert bereits.\r\rSoll sie
// überschrieben werden?" when the file the export would write exists (Yes: nothing, No:
// er_Skipped, Cancel: er_CancelAll). Nothing when it does not exist. User-interface thread.
std::optional<TExportResult> AskExportOverwrite(const QString& target);

// Loads the source (any type the program shows; a JPEG decoded reduced by DCT scaling as
// far as the export size allows), scales it to ExportSize with the draft resampler and saves
// it by the type of `target` (SavePictureByType: JPEG at quality 95 without metadata, BMP
// and PNG under their lower-case extension, GIF with the bit depth of a GIF source, else 8).
// A target type that cannot be written fails with the unsupported-format message before the
// source is read. Never asks anything; safe on worker threads. A set `stop` ends a decode
// early (er_Skipped, nothing written). An existing file is replaced only by a complete one.
TExportOutcome WriteScaledCopy(const QString& source, const QString& target, const QSize& box,
                               const std::atomic<bool>* stop = nullptr);

// One picture of the scaled export: AskExportOverwrite, then WriteScaledCopy.
TExportOutcome ExportScaledCopy(const QString& source, const QString& target, const QSize& box);

// The notice for a picture that could not be exported: the error, or the source path and
// "\rkonnte nicht kopiert werden.".
QString ExportFailureText(const QString& source, const QString& error);

} // namespace lumo
