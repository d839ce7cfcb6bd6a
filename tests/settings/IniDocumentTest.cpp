// The INI line codec: look-up rules, placement of new keys and sections, removal, and lines
// the program does not know surviving every change, bad input included.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "settings/IniDocument.h"

namespace korvane {
namespace {

using namespace std::string_literals;

// An expected value of nullopt means the key must be absent. An empty string means the key is
// present with an empty value, so the two must stay distinct.
struct ReadCase {
    const char* what;
    std::string text;
    std::string section;
    std::string key;
    std::optional<std::string> expected;
};

// Section and key names match case-insensitively, with blanks trimmed on both the stored and the
// asked side. In a section, the first duplicate key wins. A section split into blocks is searched
// in every block, so J is found in the second [MAIN] block. Lines before the first header belong
// to no section. Lines starting with ';' or '#' are skipped. A header without ']' does not open
// its section. Text after ']' is ignored. LF, CRLF and CR all end lines. A leading byte-order mark
// is skipped. NUL and invalid bytes pass through into values unchanged.
const ReadCase kReadCases[] = {
    {"plain", "[Main]\nFirstRun=0\n", "Main", "FirstRun", "0"},
    {"case ignored", "[main]\nFIRSTRUN=0\n", "MAIN", "firstrun", "0"},
    {"blanks dropped", " [ Main ] \n\t FirstRun \t= \t0 x \n", "Main", "FirstRun", "0 x"},
    {"blanks around asked names", "[Main]\nFirstRun=0\n", " Main ", " FirstRun ", "0"},
    {"empty value is present", "[Main]\nFirstRun=\n", "Main", "FirstRun", ""},
    {"blank value is present", "[Main]\nFirstRun=  \t\n", "Main", "FirstRun", ""},
    {"missing key", "[Main]\nOther=1\n", "Main", "FirstRun", std::nullopt},
    {"missing section", "[Other]\nFirstRun=1\n", "Main", "FirstRun", std::nullopt},
    {"empty file", "", "Main", "FirstRun", std::nullopt},
    {"key before any section", "FirstRun=1\n[Main]\n", "Main", "FirstRun", std::nullopt},
    {"first duplicate wins", "[Main]\nK=1\nk=2\n", "Main", "K", "1"},
    {"section in two blocks", "[Main]\nK=1\n[Other]\nJ=9\n[MAIN]\nJ=3\n", "Main", "J", "3"},
    {"key of another section", "[Main]\nK=1\n[Other]\n", "Other", "K", std::nullopt},
    {"value holds =", "[Main]\nK=a=b\n", "Main", "K", "a=b"},
    {"line without =", "[Main]\nK\n", "Main", "K", std::nullopt},
    {"comment line", "[Main]\n;K=1\n#K=2\nK=3\n", "Main", "K", "3"},
    {"broken header", "[Main]\nK=1\n[Other\nK=2\n", "Other", "K", std::nullopt},
    {"text after header", "[Main] trailing\nK=1\n", "Main", "K", "1"},
    {"no final newline", "[Main]\nK=1", "Main", "K", "1"},
    {"CRLF", "[Main]\r\nK=1\r\nJ=2\r\n", "Main", "J", "2"},
    {"CR", "[Main]\rK=1\rJ=2", "Main", "J", "2"},
    {"byte-order mark", "\xEF\xBB\xBF[Main]\nK=1\n", "Main", "K", "1"},
    {"NUL bytes", "\0\0junk\n[Main]\nK=a\0b\n"s, "Main", "K", "a\0b"s},
    {"invalid UTF-8", "\xff[Main]\n[Main]\nK=\xc3\x28\xff\n", "Main", "K", "\xc3\x28\xff"},
    {"UTF-8 text", "[Main]\nK=Müll \xe2\x82\xac\n", "Main", "K", "Müll \xe2\x82\xac"},
};

TEST(IniDocumentTest, ReadsByTheLookUpRules) {
    for (const ReadCase& item : kReadCases) {
        SCOPED_TRACE(item.what);
        // value returns an optional, so a missing key and an empty value compare differently
        // against expected.
        EXPECT_EQ(IniDocument::parse(item.text).value(item.section, item.key), item.expected);
    }
}

// Values are trimmed first and then cut to 1023 bytes. If the cut would leave a UTF-8 lead byte
// without all its continuation bytes, the whole character goes. For example, 1022 'a' followed by
// c3 a9 would end on the lone c3, so the result stops at 1022 bytes. Continuation bytes with no
// lead byte before them are plain bytes: 1020 'a' plus three 0x80 bytes fills exactly 1023 and is
// kept.
TEST(IniDocumentTest, ValuesAreCutTo1023CharactersWithoutSplittingACharacter) {
    struct CutCase {
        const char* what;
        std::string value;
        std::string expected;
    };
    const std::string a1023(1023, 'a');
    const CutCase cases[] = {
        {"exactly the buffer", a1023, a1023},
        {"longer", std::string(5000, 'b'), std::string(1023, 'b')},
        {"two-byte character across the end", std::string(1022, 'a') + "\xc3\xa9z",
         std::string(1022, 'a')},
        {"three-byte character across the end", std::string(1021, 'a') + "\xe2\x82\xac",
         std::string(1021, 'a')},
        {"stray continuation bytes", std::string(1020, 'a') + "\x80\x80\x80\x80\x80",
         std::string(1020, 'a') + "\x80\x80\x80"},
        {"blanks dropped before the cut", "   " + a1023 + "b   ", a1023},
    };
    for (const CutCase& item : cases) {
        SCOPED_TRACE(item.what);
        // Each value becomes the only key of a one-section document, so only the cut and trim
        // rules decide the result.
        EXPECT_EQ(IniDocument::parse("[S]\nK=" + item.value + "\n").value("S", "K"), item.expected);
    }
}

// When remove is true the change removes the key, and value is ignored.
struct Change {
    bool remove;
    std::string section;
    std::string key;
    std::string value;
};

// The changes are applied in order to the parsed before text, and the serialised text must equal
// after byte for byte.
struct WriteCase {
    const char* what;
    std::string before;
    std::vector<Change> changes;
    std::string after;
};

Change set(std::string section, std::string key, std::string value) {
    return {false, std::move(section), std::move(key), std::move(value)};
}
Change remove(std::string section, std::string key) {
    return {true, std::move(section), std::move(key), {}};
}

// A new section is appended after one blank line, and none is added if the text already ends
// blank. A missing final newline is supplied. A new key goes right after the section's last key
// line in its first block, ahead of blank lines, comments or other non-key lines. A set changes
// the first duplicate and keeps its stored name. An equal value leaves the line untouched. Output
// lines end in LF, and a byte-order mark stays. A removal drops every matching line in every
// block.
const WriteCase kWriteCases[] = {
    {"first key creates the section", "", {set("Main", "FirstRun", "0")}, "[Main]\nFirstRun=0\n"},
    {"new section after a blank line",
     "[Main]\nFirstRun=0\n",
     {set("Schedule", "LastScan", "x")},
     "[Main]\nFirstRun=0\n\n[Schedule]\nLastScan=x\n"},
    {"no second blank line before a new section",
     "[A]\nx=1\n\n",
     {set("B", "y", "2")},
     "[A]\nx=1\n\n[B]\ny=2\n"},
    {"no final newline", "[A]\nx=1", {set("B", "y", "2")}, "[A]\nx=1\n\n[B]\ny=2\n"},
    {"new key after the last key, before blank lines",
     "[A]\nx=1\n\n\n[B]\ny=2\n",
     {set("a", "z", "3")},
     "[A]\nx=1\nz=3\n\n\n[B]\ny=2\n"},
    {"new key before a comment that ends the section",
     "[A]\nx=1\n; about B\n[B]\n",
     {set("A", "z", "3")},
     "[A]\nx=1\nz=3\n; about B\n[B]\n"},
    {"new key in an empty section", "[A]\n\n[B]\n", {set("A", "z", "3")}, "[A]\nz=3\n\n[B]\n"},
    {"new key in the first block of a split section",
     "[A]\nx=1\n[B]\n[A]\ny=2\n",
     {set("A", "z", "3")},
     "[A]\nx=1\nz=3\n[B]\n[A]\ny=2\n"},
    {"a write changes the first duplicate, its name as stored",
     "[A]\nkEy=1\nKEY=2\n",
     {set("a", "Key", "5")},
     "[A]\nkEy=5\nKEY=2\n"},
    {"an equal value leaves the line as written",
     "[A]\n k = 1 \n",
     {set("A", "K", "1")},
     "[A]\n k = 1 \n"},
    {"unknown lines survive a change",
     "junk\n\0\xff\n[A]\n=novalue\n x = 1 \n#c\n[Other]\nq=w\n"s,
     {set("A", "x", "2"), set("A", "new", "n"), remove("Other", "none")},
     "junk\n\0\xff\n[A]\n=novalue\nx=2\nnew=n\n#c\n[Other]\nq=w\n"s},
    {"a key before any section is not the section's",
     "x=1\n",
     {set("A", "x", "2")},
     "x=1\n\n[A]\nx=2\n"},
    {"CRLF and CR read, LF written",
     "[A]\r\nx=1\ry=2\r\n",
     {set("A", "z", "3")},
     "[A]\nx=1\ny=2\nz=3\n"},
    {"byte-order mark kept",
     "\xEF\xBB\xBF[A]\nx=1\n",
     {set("A", "x", "2")},
     "\xEF\xBB\xBF[A]\nx=2\n"},
    {"value kept verbatim", "", {set("A", "x", "  a b ;c=d  ")}, "[A]\nx=  a b ;c=d  \n"},
    {"removal", "[A]\nx=1\ny=2\n", {remove("a", "X")}, "[A]\ny=2\n"},
    {"removal takes every duplicate",
     "[A]\nx=1\nk=0\n[B]\nx=9\n[a]\nX=2\nk=1\n",
     {remove("A", "x")},
     "[A]\nk=0\n[B]\nx=9\n[a]\nk=1\n"},
    {"a section the removals emptied goes, and the blank line before it at the end",
     "[Main]\nA=1\n\n[Keep]\nPaths=x,\nMinimumAge=1h\n",
     {remove("Keep", "Paths"), remove("Keep", "MinimumAge")},
     "[Main]\nA=1\n"},
    {"an emptied section between others goes with its blank lines",
     "[Main]\nA=1\n\n[Keep]\nPaths=x,\n\n[Volumes]\nTicked=t,\n",
     {remove("Keep", "Paths")},
     "[Main]\nA=1\n\n[Volumes]\nTicked=t,\n"},
    {"emptied sections one after the other at the end",
     "[Main]\nA=1\n\n[Keep]\nPaths=x,\n\n[Volumes]\nDrives=0,\nTicked=t,\n",
     {remove("Volumes", "Drives"), remove("Volumes", "Ticked"), remove("Keep", "Paths")},
     "[Main]\nA=1\n"},
    {"the only section emptied leaves no text",
     "[Keep]\nPaths=x,\n",
     {remove("Keep", "Paths")},
     ""},
    {"a section that was empty stays",
     "[A]\n\n[B]\nx=1\n[C]\n",
     {remove("A", "x"), remove("C", "x")},
     "[A]\n\n[B]\nx=1\n[C]\n"},
    {"a comment keeps its section", "[A]\n; mine\nx=1\n", {remove("A", "x")}, "[A]\n; mine\n"},
    {"a section emptied and written again keeps its place",
     "[Keep]\nPaths=a,\n\n[Volumes]\nTicked=t,\n",
     {remove("Keep", "Paths"), set("Keep", "Paths", "b,")},
     "[Keep]\nPaths=b,\n\n[Volumes]\nTicked=t,\n"},
    {"removed and written again goes last",
     "[A]\nx=1\ny=2\n",
     {remove("A", "x"), set("A", "x", "1")},
     "[A]\ny=2\nx=1\n"},
    {"list built by appends",
     "[A]\nDrives=7,\nz=0\n",
     {remove("A", "Drives"), set("A", "Drives", "1,"), set("A", "Drives", "1,2,")},
     "[A]\nz=0\nDrives=1,2,\n"},
};

// Each change is applied in turn to the same document. The removal cases also show that a section
// emptied by removals goes with the blank lines before it. A section that was already empty, or
// that still holds a comment, stays. A section emptied and written again keeps its place, with the
// key placed last.
TEST(IniDocumentTest, WritesAndRemovalsPlaceLinesAndKeepTheRest) {
    for (const WriteCase& item : kWriteCases) {
        SCOPED_TRACE(item.what);
        IniDocument document = IniDocument::parse(item.before);
        for (const Change& change : item.changes) {
            if (change.remove) {
                document.remove(change.section, change.key);
            } else {
                document.set(change.section, change.key, change.value);
            }
        }
        EXPECT_EQ(document.serialise(), item.after);
    }
}

// set and remove return whether the serialised text would differ. Writing an equal value, or
// removing from an absent key or section, returns false.
TEST(IniDocumentTest, ReportsWhetherTheTextChanged) {
    IniDocument document = IniDocument::parse("[A]\nx=1\n");
    EXPECT_FALSE(document.set("A", "x", "1"));
    EXPECT_TRUE(document.set("A", "x", "2"));
    EXPECT_TRUE(document.set("A", "y", "2"));
    EXPECT_FALSE(document.remove("A", "absent"));
    EXPECT_FALSE(document.remove("B", "x"));
    EXPECT_TRUE(document.remove("A", "y"));
}

// Values are refused if they hold CR, LF or NUL. Section names are refused if empty, if they hold
// a line break, or if they hold ']'. Keys are refused if empty or blank, if they hold '=' or a
// line break, or if they start with '[', ';' or '#'. The final check shows that spaces in names,
// brackets later in a key, and "[]=;#" in a value are all accepted.
TEST(IniDocumentTest, RefusesWritesThatWouldNotReadBackAsOneKey) {
    struct NameCase {
        const char* section;
        const char* key;
        std::string value;
    };
    const NameCase refused[] = {
        {"A", "K", "a\nb=c"}, {"A", "K", "a\rb"}, {"A", "K", "a\0b"s}, {"A\n[B", "K", "v"},
        {"A]", "K", "v"},     {"", "K", "v"},     {"A", "", "v"},      {"A", " ", "v"},
        {"A", "K=J", "v"},    {"A", "[K]", "v"},  {"A", ";K", "v"},    {"A", "#K", "v"},
        {"A", "K\nJ", "v"},
    };
    for (const NameCase& item : refused) {
        SCOPED_TRACE(std::string(item.section) + "/" + item.key + "/" + item.value);
        EXPECT_FALSE(IniDocument::canWrite(item.section, item.key, item.value));
        // Each row starts from an empty document, so the empty serialise shows a refused set adds
        // nothing before it throws.
        IniDocument document;
        EXPECT_THROW(document.set(item.section, item.key, item.value), std::invalid_argument);
        EXPECT_EQ(document.serialise(), "");
    }
    EXPECT_TRUE(IniDocument::canWrite("Temporary Internet", "Key [x]", "[v]=;#"));
}

TEST(IniDocumentTest, ALongLineIsReadAndKept) {
    // 10 * 1024 * 1024 is 10,485,760 bytes. The value reads back cut to 1023 bytes, but serialise
    // keeps the whole stored line, and j goes in ahead of the trailing non-key line, which gains a
    // final newline.
    const std::string longLine(10 * 1024 * 1024, 'x');
    const std::string text = "[A]\nk=" + longLine + "\n" + longLine;
    IniDocument document = IniDocument::parse(text);
    EXPECT_EQ(document.value("A", "k"), std::string(1023, 'x'));
    document.set("A", "j", "1");
    EXPECT_EQ(document.serialise(), "[A]\nk=" + longLine + "\nj=1\n" + longLine + "\n");
}

}  // namespace
}  // namespace korvane
