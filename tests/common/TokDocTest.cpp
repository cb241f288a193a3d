/*
 * Parses small configuration texts into a tree of named, valued nodes and compares the result in a
 * compact text form. Dump writes a tree as one line, Parsed combines parsing with Dump, and
 * SyntaxError and Thrown turn errors into comparable text, so that most tests are tables of input
 * and expected output. Later tests look children up by name and convert their values to strings,
 * numbers and booleans. The last one goes through real files in the scratch folder, and shows that
 * a failed load keeps what was parsed before the error.
 */
#include "Common/TokDoc.h"
#include "Common/Tokenizer.h"

#include "TestFiles.h"

#include <cmath>
#include <functional>

namespace {

using common::TokDoc;

// The tree as text: name=value, children in braces, siblings separated by blanks.
std::u16string Dump(const TokDoc& node)
{
    std::u16string out;
    // The loop runs along the siblings and recursion is used only for children, so the call depth
    // follows the nesting and not the number of nodes. The raw pointer just visits; the links
    // themselves own the nodes.
    for (const TokDoc* child = node.firstChild.get(); child; child = child->nextSibling.get()) {
        if (!out.empty())
            out += u" ";
        // Both parts are written even when empty. A node without a name therefore shows as "=7",
        // and one without a value as "A=".
        out += child->name + u"=" + child->value;
        if (child->firstChild)
            out += u"{" + Dump(*child) + u"}";
    }
    return out;
}

std::u16string Parsed(const std::u16string& text)
{
    TokDoc root;
    common::ParseText(root, text);
    return Dump(root);
}

// The syntax error line without its location prefix, then each note after " | ", or "" when
// the text parses.
std::u16string SyntaxError(const std::u16string& text)
{
    TokDoc root;
    try {
        common::ParseText(root, text);
    } catch (const common::TokenizerError& e) {
        // The 11 characters dropped are "Tokenizer: ", which Unlocated puts in place of the
        // location. What remains starts with "Tokenizer(row=".
        std::u16string shown = testfiles::Unlocated(e.messages.back()).substr(11);
        for (const std::u16string& note : e.notes)
            shown += u" | " + note;
        return shown;
    }
    return {};
}

std::string Narrow(const std::u16string& text)
{
    // Each unit is cut down to a char, which is good enough for labelling a failed case but would
    // garble text outside ASCII.
    return std::string(text.begin(), text.end());
}

TEST(TokDoc, Grammar)
{
    // A word without an equals sign is a value and not a name, so "Display { W = 1 }" gives an
    // unnamed node with the value Display. A closing brace at the top level ends the parse
    // quietly, which is why "A = 1 } B = 2" keeps only A. In "B = {{}}" the inner braces form a
    // child with neither name nor value, while "A = { }" has no child and looks like an empty
    // value.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"", u""},
        {u" ;;, // only separators\n /* and comments */ ,", u""},
        {u"Display = { BackBufferWidth = 1024; FullScreen = true; }; Music = { Volume = 0.5 }",
         u"Display={BackBufferWidth=1024 FullScreen=true} Music={Volume=0.5}"},
        {u"A = 1,, B = 2;", u"A=1 B=2"},
        {u"A = { B = 1 }; C = 2", u"A={B=1} C=2"},
        {u"A = 1 } B = 2", u"A=1"},
        {u"} A = 1", u""},
        {u"\"two words\" = 3", u"two words=3"},
        {u"A = -5; B = 0x1F; C = 'c'; D = \"s\\n\"; E = 1.5e3; F = ident", u"A=-5 B=0x1F C=c D=s\n E=1.5e3 F=ident"},
        {u"A = ; B = }", u"A= B="},
        {u"A = value { B = 1 }", u"A=value{B=1}"},
        {u"Display { W = 1 }", u"=Display{W=1}"},
        {u"{ W = 1 }; 7; 'q'; 2.5 { X }", u"={W=1} =7 =q =2.5{=X}"},
        {u"A = { }; B = {{}}", u"A= B={=}"},
        {u"A = \"multi\nline\"", u"A=multi\nline"},
    };
    for (const auto& [text, tree] : cases)
        EXPECT_EQ(Parsed(text), tree) << Narrow(text);
}

TEST(TokDoc, SyntaxErrorsPointAtTheOffendingToken)
{
    // The column counts within the row and char over the whole text: in the two-row case, 13
    // characters up to and including the line feed plus column 15 make 28. A missing closing brace
    // is reported at the last token read, as there is no later one. Errors raised by the tokenizer
    // itself, like the unclosed string, carry no note.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"A = 1 B = 2", u"Tokenizer(row=1, col=7, char=7) Unknown error | Found name B where , or ; was expected."},
        {u"A = { B = 1 } C = 2",
         u"Tokenizer(row=1, col=15, char=15) Unknown error | Found name C where , or ; was expected."},
        {u"A = { B = 1", u"Tokenizer(row=1, col=11, char=11) Expected symbol: }"},
        {u"A = { B = 1 ]",
         u"Tokenizer(row=1, col=13, char=13) Unknown error | Found symbol ] where , or ; was expected."},
        {u"A = { B = 1;\n  C = { D = 2 ]",
         u"Tokenizer(row=2, col=15, char=28) Unknown error | Found symbol ] where , or ; was expected."},
        {u"A = = 1", u"Tokenizer(row=1, col=5, char=5) Unknown error | Found symbol = where , or ; was expected."},
        {u"= 1", u"Tokenizer(row=1, col=1, char=1) Unknown error | Found symbol = where , or ; was expected."},
        {u"A = 1 \"two words\" 7",
         u"Tokenizer(row=1, col=7, char=7) Unknown error | Found string \"two words\" where , or ; was expected."},
        {u"A = 1 \"x", u"Tokenizer(row=1, col=7, char=7) Unexpected end of data inside string constant."},
    };
    for (const auto& [text, message] : cases)
        EXPECT_EQ(SyntaxError(text), message) << Narrow(text);
}

TEST(TokDoc, DeepNestingIsRefusedNotOverflowed)
{
    const std::u16string ok = u"A = " + std::u16string(256, u'{') + std::u16string(256, u'}');
    EXPECT_EQ(SyntaxError(ok), u"");
    // The limit is 256 open blocks. "A = " takes 4 characters, so the 257th brace stands at column
    // 261, and the error points to exactly that one.
    const std::u16string deep = u"A = " + std::u16string(257, u'{') + std::u16string(257, u'}');
    EXPECT_EQ(SyntaxError(deep), u"Tokenizer(row=1, col=261, char=261) Blocks nested too deeply.");
    // A million levels would exhaust the stack if the parser kept descending, so it has to stop at
    // the limit. Any error text will do here.
    const std::u16string hostile(1000000, u'{');
    EXPECT_NE(SyntaxError(hostile), u"");
}

TEST(TokDoc, LongDocumentsAreFreedWithoutRecursion)
{
    std::u16string text;
    for (int i = 0; i < 300000; ++i)
        text += u"1;";
    // Destroying this root at the end of the test is part of the check. Each node owns its next
    // sibling, so plain nested destruction would go 300000 calls deep.
    TokDoc root;
    common::ParseText(root, text);
    EXPECT_EQ(root.lastChild->value, u"1");
    EXPECT_EQ(root.lastChild->prevSibling->parent, &root);
}

TEST(TokDoc, FindChildTakesTheFirstExactName)
{
    TokDoc root;
    common::ParseText(root, u"A = 1; a = 2; A = 3; B = { A = 4 }");
    ASSERT_NE(root.FindChild(u"A"), nullptr);
    EXPECT_EQ(root.FindChild(u"A")->value, u"1");
    EXPECT_EQ(root.FindChild(u"a")->value, u"2");
    EXPECT_EQ(root.FindChild(u"C"), nullptr);
    EXPECT_EQ(root.FindChild(u"B")->FindChild(u"A")->parent, root.FindChild(u"B"));
    // Parsing again replaces the children.
    common::ParseText(root, u"Z = 9");
    EXPECT_EQ(Dump(root), u"Z=9");
}

// The lines of the error an accessor throws.
template <typename Action>
std::vector<std::u16string> Thrown(Action action)
{
    // An action that doesn't throw gives an empty list, which never equals the one-line lists
    // expected by the callers.
    try {
        action();
    } catch (const common::Error& e) {
        return testfiles::Lines(e);
    }
    return {};
}

TEST(TokDoc, AccessorsConvertOrExplain)
{
    TokDoc root;
    // Vbad has to be quoted because a bare comma would separate two nodes. Big is 2^32, one more
    // than the largest unsigned 32-bit value.
    common::ParseText(root,
                      u"W = 1024; Hex = 0x1F; HexUpper = 0XfF; Neg = -5; X = 0x; Z = 0xZZ; Big = 4294967296;"
                      u"T = true; Bad = yes; S = \"text\"; V = 0.5; Vd = 2d1; Vbad = \"1,5\"");
    std::u16string s;
    uint32_t u = 0;
    bool b = false;
    EXPECT_TRUE(root.GetChildString(u"S", s));
    EXPECT_EQ(s, u"text");
    EXPECT_TRUE(root.GetChildUint(u"W", u));
    EXPECT_EQ(u, 1024u);
    EXPECT_TRUE(root.GetChildUint(u"Hex", u));
    EXPECT_EQ(u, 31u);
    EXPECT_TRUE(root.GetChildUint(u"HexUpper", u));
    EXPECT_EQ(u, 255u);
    EXPECT_TRUE(root.GetChildBool(u"T", b, true));
    EXPECT_TRUE(b);
    b = false;
    // The last argument says whether the child must exist. With false a missing one just gives a
    // false result; with true it is an error, as checked further down.
    EXPECT_FALSE(root.GetChildBool(u"Missing", b, false));
    EXPECT_FALSE(b);

    using Lines = std::vector<std::u16string>;
    EXPECT_EQ(Thrown([&] { root.GetChildUint(u"Neg", u); }), Lines{u"String conversion error: -5"});
    EXPECT_EQ(Thrown([&] { root.GetChildUint(u"X", u); }), Lines{u"String conversion error: 0x"});
    EXPECT_EQ(Thrown([&] { root.GetChildUint(u"Big", u); }), Lines{u"String conversion error: 4294967296"});
    // Bad hexadecimal digits are reported by TokDoc with the node's name and value, unlike the
    // other failures, which show just the text that didn't convert.
    EXPECT_EQ(Thrown([&] { root.GetChildUint(u"Z", u); }),
              Lines{u"TokDoc: Cannot parse TokDoc node \"Z\" = \"0xZZ\" to unsigned integer."});
    // 255 is the result of the HexUpper conversion, so none of the four failed calls in between
    // has written to u.
    EXPECT_EQ(u, 255u) << "a failed conversion leaves the output";
    EXPECT_EQ(Thrown([&] { root.GetChildBool(u"Bad", b, true); }), Lines{u"String conversion error: yes"});
    // An optional child may be absent but not malformed: a value that is present and unreadable
    // throws here too.
    EXPECT_EQ(Thrown([&] { root.GetChildBool(u"Bad", b, false); }), Lines{u"String conversion error: yes"});
    // Each lambda has its own type, so the list needs std::function to hold all three.
    for (auto action : std::initializer_list<std::function<void()>>{[&] { root.GetChildString(u"Missing", s); },
                                                                    [&] { root.GetChildUint(u"Missing", u); },
                                                                    [&] { root.GetChildBool(u"Missing", b, true); }})
        EXPECT_EQ(Thrown(action), Lines{u"TokDoc: TokDoc subnode \"Missing\" not found"});

    const TokDoc& z = *root.FindChild(u"Z");
    // For the ValueTo functions the flag covers the conversion itself: with false, the same 0xZZ
    // that threw above gives a plain false.
    EXPECT_FALSE(common::ValueToUint(z, u, false));
    float f = 0;
    EXPECT_TRUE(common::ValueToFloat(*root.FindChild(u"V"), f, true));
    EXPECT_EQ(f, 0.5f);
    // The letter d works as an exponent mark like e, so 2d1 is 2 * 10 = 20.
    EXPECT_TRUE(common::ValueToFloat(*root.FindChild(u"Vd"), f, true));
    EXPECT_EQ(f, 20.0f);
    EXPECT_FALSE(common::ValueToFloat(*root.FindChild(u"Vbad"), f, false));
    EXPECT_EQ(Thrown([&] { common::ValueToFloat(*root.FindChild(u"Vbad"), f, true); }),
              Lines{u"String conversion error: 1,5"});
    EXPECT_EQ(Thrown([&] { common::TextToBool(u"", b); }), Lines{u"String conversion error: "});
}

// A value is narrowed to float: one the float cannot hold (1e39) is a conversion error rather
// than infinity, while the largest float and values that round to it still convert.
TEST(TokDoc, ValueToFloatRefusesValuesBeyondTheFloatRange)
{
    // 3.5e38 fits a double but not a float, while 1e400 is too large for both. 1e-50 is too small
    // for a float, but losing it to rounding still counts as a conversion.
    const std::pair<std::u16string, bool> cases[] = {
        {u"1e39", false},        {u"-1e39", false},        {u"3.5e38", false}, {u"1e400", false},
        {u"3.4028235e38", true}, {u"-3.4028235e38", true}, {u"1e-50", true},   {u"0.5", true},
    };
    for (const auto& [value, converts] : cases) {
        TokDoc root;
        common::ParseText(root, u"Volume = " + value);
        const TokDoc& node = *root.FindChild(u"Volume");
        // The starting 7 is none of the values in the table, so finding it again after a refusal
        // proves that the output wasn't touched.
        float f = 7.0f;
        EXPECT_EQ(common::ValueToFloat(node, f, false), converts) << Narrow(value);
        if (converts) {
            EXPECT_TRUE(std::isfinite(f)) << Narrow(value);
        } else {
            EXPECT_EQ(f, 7.0f) << Narrow(value);
            EXPECT_EQ(Thrown([&] { common::ValueToFloat(node, f, true); }),
                      std::vector<std::u16string>{u"String conversion error: " + value});
        }
    }
}

TEST(TokDoc, LoadFromFileReadsConfigFiles)
{
    // The file is written in binary mode, so the carriage returns reach the parser and have to be
    // skipped as blanks.
    const std::u16string path =
        testfiles::Write("Config.dat",
                         "// display\r\nDisplay = {\r\n    BackBufferWidth = 1024;\r\n    FullScreen = false;\r\n};\r\n"
                         "Music = { Volume = 0.5 }\r\n");
    TokDoc root;
    common::LoadFromFile(root, path);
    EXPECT_EQ(Dump(root), u"Display={BackBufferWidth=1024 FullScreen=false} Music={Volume=0.5}");

    // The separator is missing after "Width = 1". Two rows of 12 characters each, line feeds
    // included, plus column 3 put Height at character 27.
    const std::u16string broken = testfiles::Write("Broken.dat", "Display = {\n  Width = 1\n  Height = 2\n};");
    TokDoc partial;
    try {
        common::LoadFromFile(partial, broken);
        FAIL() << "loaded";
    } catch (const common::TokenizerError& e) {
        EXPECT_EQ(testfiles::Lines(e),
                  std::vector<std::u16string>{u"Tokenizer: Tokenizer(row=3, col=3, char=27) Unknown error"});
        EXPECT_EQ(e.notes, std::vector<std::u16string>{u"Found name Height where , or ; was expected."});
        EXPECT_EQ(e.row, 3u);
    }
    // Nodes are added to the caller's tree as they are read. A caller that needs all or nothing
    // must discard the tree after an error.
    EXPECT_EQ(Dump(partial), u"Display={Width=1}") << "what was parsed before the error stays";

    TokDoc none;
    // A file that can't be opened gives a different error type than bad syntax, so callers can
    // tell the two apart. Any other type would escape this handler and fail the test.
    try {
        common::LoadFromFile(none, (testfiles::Folder() / "NoSuch.dat").u16string());
        FAIL() << "loaded";
    } catch (const common::Win32Error& e) {
        EXPECT_EQ(e.messages.size(), 3u);
    }
}

}  // namespace
