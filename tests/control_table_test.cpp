// The window right after start holds exactly the controls of the gallery's
// table, each with its class, ID, text, place, style and first state. The
// rows are written out here from the table, not read from the program, so a
// changed rectangle or a lost style bit shows even where no other test looks.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/gallery_run.h"

namespace {

using testing_support::dumpLine;

// Style words: WS_CHILD | WS_VISIBLE is 0x50000000, WS_TABSTOP 0x00010000,
// WS_GROUP 0x00020000, WS_BORDER 0x00800000, WS_VSCROLL 0x00200000,
// WS_HSCROLL 0x00100000, WS_DISABLED 0x08000000; the low word is the class's
// own style.
constexpr const char* kControls[] = {
    // SS_CENTER; SS_LEFTNOWORDWRAP
    R"(1 STATIC 65535 "CStatic mit extrem viel Text, damit er umbricht" rect=40,10,140,50 style=0x50000001)",
    R"(2 STATIC 65535 "CStatic ohne Umbruch mit arg viel Text" rect=40,60,140,100 style=0x5000000C)",
    // BS_PUSHBUTTON, disabled; BS_3STATE; BS_AUTOCHECKBOX
    R"(3 BUTTON 100 "Knopf" rect=40,110,140,130 style=0x58010000 disabled)",
    R"(4 BUTTON 101 "Salz" rect=40,140,140,160 style=0x50010005 check=0)",
    R"(5 BUTTON 102 "Zucker" rect=40,170,140,190 style=0x50010003 check=0)",
    // BS_AUTORADIOBUTTON, the first one starting the group; "Bären" chosen
    R"(6 BUTTON 201 "Ameisen" rect=50,225,130,245 style=0x50030009 check=0)",
    R"(7 BUTTON 202 "Bären" rect=50,250,130,270 style=0x50010009 check=1)",
    R"(8 BUTTON 203 "Zebras" rect=50,275,130,295 style=0x50010009 check=0)",
    // BS_GROUPBOX; SS_SUNKEN
    R"(9 BUTTON 103 "Optionen" rect=40,200,140,300 style=0x50000007)",
    R"(10 STATIC 65535 "---" rect=40,320,140,360 style=0x50001000)",
    R"(11 BUTTON 300 "Zeige Auswahl" rect=40,370,140,390 style=0x50010000)",
    // ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN with both
    // scroll bars; the same read-only (ES_READONLY) without them
    R"(12 EDIT 301 "Auch Copy und Paste!" rect=160,10,260,160 style=0x50B010C4)",
    R"(13 EDIT 302 "Auch HIER Copy!" rect=160,170,260,230 style=0x508008C4)",
    R"(14 BUTTON 303 "Zeige Text" rect=160,240,260,260 style=0x50010000)",
    // The up-down control (UDS_SETBUDDYINT | UDS_ALIGNRIGHT) takes its place
    // at the right end of its buddy, 16 pixels wide, and writes its position
    // into it.
    R"(15 EDIT 304 "13" rect=160,270,244,290 style=0x50800000)",
    R"(16 msctls_updown32 305 "" rect=244,270,260,290 style=0x50000006 pos=13 range=1..42)",
    R"(17 STATIC 65535 "---" rect=160,300,260,320 style=0x50001000)",
    // Trackbar B has TBS_AUTOTICKS | TBS_TOP.
    R"(18 msctls_trackbar32 306 "" rect=160,330,260,360 style=0x50010000 pos=13 range=1..42)",
    R"(19 msctls_trackbar32 307 "" rect=160,367,260,397 style=0x50010005 pos=13 range=1..42)",
    // SBS_HORZ
    R"(20 SCROLLBAR 308 "" rect=160,404,260,420 style=0x50010000 pos=13 range=1..42)",
    // CBS_SORT | CBS_DROPDOWNLIST: the border and the scroll bar go to the
    // dropped list, and the closed box is as high as its field (the table's
    // 70 pixels are the height when dropped).
    R"(21 COMBOBOX 309 "Alice" rect=280,10,380,29 style=0x50010103 cursel=0 items=Alice|Änne|Bert|Caesar)",
    // LBS_MULTIPLESEL | LBS_SORT; whole rows only: four of 13 pixels and the
    // border
    R"(22 LISTBOX 310 "" rect=280,60,380,114 style=0x50A1000A sel= items=Berta|Egon|Heinz|Herta|Paul)",
    R"(23 STATIC 65535 "---" rect=280,130,380,170 style=0x50011000)",
    R"(24 BUTTON 311 "Zeige Auswahl" rect=280,180,380,200 style=0x50010000)",
    // DTS_SHORTDATEFORMAT, today in the German short date
    R"(25 SysDateTimePick32 312 "15.12.2026" rect=280,210,380,230 style=0x50010000 date=2026-12-15)",
    R"(26 SysMonthCal32 313 "" rect=280,240,500,360 style=0x50010000 date=2026-12-15)",
    R"(27 STATIC 65535 "---" rect=280,370,380,390 style=0x50011000)",
    R"(28 BUTTON 314 "Zeige Tage" rect=280,400,380,420 style=0x50010000)",
    // BS_DEFPUSHBUTTON, with the first focus
    R"(29 BUTTON 400 "Schließen" rect=400,10,500,30 style=0x50010001 focus)",
};

TEST(ControlTable, WindowAfterStartHoldsTheTable) {
    const auto run =
        testing_support::runGallery("dump\n", {"--today", "2026-12-15"}, {{"LC_ALL", "de_DE.UTF-8"}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "frame \"Test\" client=538x429");
    int number = 0;
    for (const char* row : kControls) EXPECT_EQ(dumpLine(run.out, ++number), row);
    EXPECT_EQ(dumpLine(run.out, number + 1), "") << "no control beyond the table";
}

}  // namespace
