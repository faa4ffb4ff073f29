#pragma once

#include "common/Colors.h"

#include <QString>

// Every section and key the program keeps in the user settings file, with its type and the
// default a read supplies when the key is missing. No key string is spelled anywhere else.
namespace lumo::keys {

struct TIntKey {
    const char* section;
    const char* key;
    int def;
};
struct TBoolKey {
    const char* section;
    const char* key;
    bool def;
};
struct TTextKey {
    const char* section;
    const char* key;
    const char* def;
};
struct TColorKey {
    const char* section;
    const char* key;
    TColor def;
};
// Whole days since 30 December 1899; the default is today.
struct TDayKey {
    const char* section;
    const char* key;
};
// A key whose default is the value the control or window has at the moment of reading.
struct TCurrentIntKey {
    const char* section;
    const char* key;
};
// A text whose default the reader supplies (a folder, for instance).
struct TCurrentTextKey {
    const char* section;
    const char* key;
};
// A whole section of lines.
struct TListKey {
    const char* section;
};

// -- unnamed section: label printing
inline constexpr TTextKey SelEti{"", "SelEti", ""};
inline constexpr TIntKey EtiDpi{"", "EtiDpi", 0};
inline constexpr TBoolKey NewEti90{"", "newEti90", false};
inline constexpr TTextKey EtiDir{"", "EtiDir", ""};

// -- "Opt": options and viewing
inline constexpr TIntKey SlInt{"Opt", "SlInt", 30};
inline constexpr TIntKey ShowSubAlb{"Opt", "ShowSubAlb", 0};
inline constexpr TIntKey ShowExif{"Opt", "ShowExif", 1};
inline constexpr TBoolKey UseMon2{"Opt", "UseMon2", false};
inline constexpr TColorKey FullBG{"Opt", "FullBG", clBlack}; // one reader uses clBtnFace
inline constexpr TIntKey SlowZoom{"Opt", "SlowZoom", 0};
inline constexpr TColorKey WmfBG{"Opt", "WmfBG", clWhite}; // one reader uses clBlack
inline constexpr TBoolKey ExifShowKeywords{"Opt", "ExifShowKeywords", true};
inline constexpr TBoolKey ShowAuthorFS{"Opt", "ShowAuthorFS", true};
inline constexpr TBoolKey ShowDateFS{"Opt", "ShowDateFS", true};
inline constexpr TBoolKey TextOnFullScreen{"Opt", "TextOnFullScreen", true};
inline constexpr TBoolKey ShowExifOnDispTab{"Opt", "ShowExifOnDispTab", true};
inline constexpr TIntKey ExifFontSizeFS{"Opt", "ExifFontSizeFS", 14};
inline constexpr TTextKey SndBaseDir{"Opt", "SndBaseDir", ""};
inline constexpr TTextKey Resampler{"Opt", "Resampler", ""};
inline constexpr TIntKey Transi{"Opt", "Transi", 7};

// -- "Files"
inline constexpr TTextKey CurFolder{"Files", "curFolder", ""};
inline constexpr TIntKey JpgQuality{"Files", "JpgQuality", 95};
inline constexpr TDayKey ManualDate{"Files", "ManualDate"};
inline constexpr TBoolKey SetOrigDate{"Files", "SetOrigDate", false};
inline constexpr TBoolKey AutoNaming{"Files", "AutoNaming", true};
inline constexpr TBoolKey OverrideOrig{"Files", "OverrideOrig", false};
inline constexpr TCurrentTextKey CropDir{"Files", "CropDir"}; // default: folder of the current picture

// -- "Set": crop format
inline constexpr TIntKey UserWidth{"Set", "UserWidth", 13};
inline constexpr TIntKey UserHeight{"Set", "UserHeight", 9};
inline constexpr TIntKey FmtX{"Set", "FmtX", 0};
inline constexpr TIntKey FmtY{"Set", "FmtY", 0};
inline constexpr TTextKey FmtSt{"Set", "FmtSt", ""};
inline constexpr TBoolKey Pixel{"Set", "Pixel", false};

// -- "Scan": metadata presets
inline constexpr TTextKey ScanTitle{"Scan", "Title", ""};
inline constexpr TTextKey ScanAuthor{"Scan", "Author", ""};
inline constexpr TTextKey ScanSubject{"Scan", "Subject", ""};
inline constexpr TTextKey ScanKeywords{"Scan", "Keywords", ""};
inline constexpr TTextKey ScanDescription{"Scan", "Description", ""};
inline constexpr TTextKey ScanComments{"Scan", "Comments", ""};
inline constexpr TBoolKey StoreExifTextPresets{"Scan", "StoreExifTextPresets", false};

// -- "Albums"
inline constexpr TCurrentTextKey AlbumsDir{"Albums", "Dir"}; // default: the user's pictures folder
inline constexpr TBoolKey ExpSubIncl{"Albums", "ExpSubIncl", false};

// -- "Search"
inline constexpr TBoolKey MatchCase{"Search", "MatchCase", false}; // true: the text search ignores case

// -- "Export": export of the best pictures
inline constexpr TIntKey ExportFormatIndex{"Export", "FormatIndex", 1};
inline constexpr TTextKey ExportDir{"Export", "tDir", ""};
inline constexpr TIntKey ExportMaxWidth{"Export", "MaxWidth", 200};
inline constexpr TIntKey ExportMaxHeight{"Export", "MaxHeight", 200};

// -- "F5": import of new photos
inline constexpr TTextKey ImportSrc{"F5", "Src", ""};

// -- "FormDate": date dialog
inline constexpr TIntKey DateTimeSource{"FormDate", "TimeSource", 0};
inline constexpr TIntKey DatePictMode{"FormDate", "PictMode", 0};
inline constexpr TCurrentIntKey DateListWidth{"FormDate", "ListWidth"};
inline constexpr TCurrentIntKey DateSplitLeft{"FormDate", "SplitLeft"};
inline constexpr TBoolKey DateSetOrig{"FormDate", "setOrig", true};
inline constexpr TBoolKey DateSetDigitized{"FormDate", "setDigitized", false};
inline constexpr TBoolKey DateSetDateTime{"FormDate", "setDateTime", false};
inline constexpr TBoolKey DateSetFileTime{"FormDate", "setFileTime", false};
inline constexpr TBoolKey DateSetFileName{"FormDate", "setFileName", true};
inline constexpr TBoolKey DateRelative{"FormDate", "relative", false};

// -- "Form1": main window
inline constexpr TIntKey ThumbSize{"Form1", "ThumbSize", 100};
inline constexpr TIntKey PicPerLine{"Form1", "PicPerLine", 6};
inline constexpr TCurrentIntKey Split3{"Form1", "Split3"};
inline constexpr TIntKey P1Width{"Form1", "P1Width", 600};
inline constexpr TCurrentIntKey WidFolder{"Form1", "WidFolder"};
inline constexpr TCurrentIntKey WidThumbs{"Form1", "WidThumbs"};
inline constexpr TBoolKey ShowNavi{"Form1", "ShowNavi", true};

// -- pane layouts: one section per view, "LayoutBrowse" in the overview layout, otherwise
// "LayOut" + the index of the active page
inline constexpr const char* kLayoutBrowseSection = "LayoutBrowse";
inline constexpr const char* kLayoutPageSectionPrefix = "LayOut";
inline constexpr const char* kLayoutP1Width = "P1Width"; // default 600
inline constexpr const char* kLayoutWidFolder = "WidFolder"; // default: the folder tree's design width
inline constexpr const char* kLayoutWidThumbs = "WidThumbs"; // default: the grid's design width
inline constexpr const char* kLayoutShowNavi = "ShowNavi"; // default true

// -- list sections
inline constexpr TListKey KeywordsRecent{"KeywordsRecent"};
inline constexpr TListKey FolderHist{"FolderHist"};
inline constexpr int kFolderHistMax = 21;
// A history box keeps its entries under its own name as section, key "Hist".
inline constexpr const char* kHistoryKey = "Hist";

// -- the per-folder settings file "Lumo_Folder.ini", section "Cur"
inline constexpr const char* kFolderSettingsFile = "Lumo_Folder.ini";
inline constexpr TIntKey FolderPictIdx{"Cur", "PictIdx", 0};
inline constexpr TTextKey FolderClassAListName{"Cur", "ClassAListName", "ClassASel.1A"};
inline constexpr const char* kNoClassAList = ":";

} // namespace lumo::keys
