/*
 * Checks that GetPictType picks a format from the extension of the last path part alone, in any
 * case. .jpeg counts as jpg, .wmf and .emf share pf_emf, and everything else, including a missing
 * extension, gives pf_other.
 */
#include "common/PictureFormat.h"

#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace lumo;

TEST(PictureFormat, DecidedByTheUpperCasedExtension) {
    const struct {
        const char* name;
        TPictureFormat expected;
    } cases[] = {
        {"a.jpg", pf_jpg},       {"A.JPG", pf_jpg},         {"x.JpEg", pf_jpg},      {"b.bmp", pf_bmp},
        {"c.gif", pf_gif},       {"d.wmf", pf_emf},         {"e.EMF", pf_emf},       {"f.ico", pf_ico},
        {"g.png", pf_png},       {"h.tif", pf_other},       {"i.tiff", pf_other},    {"noext", pf_other},
        {"a.jpg.txt", pf_other}, {"dir.jpg/file", pf_other}, {"/p/q.r/s.png", pf_png}, {".jpg", pf_jpg},
        {"a.jpe", pf_other},     {"", pf_other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPictType(QString::fromUtf8(c.name)), c.expected) << c.name;
}
