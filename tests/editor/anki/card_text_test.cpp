// Card texts of flashcard packages: templates, sections, filters, cloze deletions, HTML read as
// plain text, pictures and sound marks, and inputs built to be slow or deep.
#include "editor/anki/card_text.h"

#include <gtest/gtest.h>

using namespace quillo::anki;

namespace {

// Tables of inputs and expected results drive renderSide, answerPart, renderCloze, clozeNumbers,
// htmlToPlain and pictureSources, with a trace naming the failing row. Template tests share one
// note, whose fields are each chosen for a different case, and the last test feeds the same
// functions very large inputs. All literals pass through this helper, which decodes them as UTF-8
// so that letters such as é compare correctly. With parentheses, u8(...) is a call to it and not
// the literal prefix.
QString u8(const char* s) {
    return QString::fromUtf8(s);
}

// Names and values are parallel lists: the value of names[i] is values[i], so both must grow
// together.
Fields note(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Fields f;
    for (const auto& [name, value] : pairs) {
        f.names << u8(name);
        f.values << u8(value);
    }
    return f;
}

// Extra is empty, Blank holds only markup and blanks, and Picture has no text at all, so sections
// can be tested on what counts as content. Text holds two deletions, the second with a hint.
const Fields Basic = note({{"Front", "der <b>Hund</b>"},
                           {"Back", "the dog"},
                           {"Extra", ""},
                           {"Blank", " <br><div> </div>&nbsp;"},
                           {"Picture", "<img src=\"dog.jpg\">"},
                           {"Sound", "[sound:hund.mp3]"},
                           {"Text", "{{c1::Berlin}} is the capital of {{c2::Germany::country}}"}});

// The members follow the order of renderSide's arguments, with the expected side last. A cloze of
// 0 is used where the template has no deletions to pick from.
struct SideCase {
    const char* format;
    int cloze;
    bool answer;
    const char* expected;
};

void expectSides(const Fields& fields, std::initializer_list<SideCase> cases) {
    for (const SideCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.format << " cloze " << c.cloze << " answer " << c.answer);
        EXPECT_EQ(renderSide(u8(c.format), fields, c.cloze, c.answer), u8(c.expected));
    }
}

} // namespace

TEST(CardTemplate, FieldsAreFilledInByTheirExactNames) {
    // Blanks around a name are ignored, but its case is not. A name the note lacks gives empty
    // text rather than the tag itself; the square brackets make that visible.
    expectSides(Basic, {
                           {"{{Front}}", 0, false, "der <b>Hund</b>"},
                           {"Q: {{ Front }} / {{Back}}", 0, false, "Q: der <b>Hund</b> / the dog"},
                           {"[{{front}}]", 0, false, "[]"}, // names are case-sensitive
                           {"[{{Missing}}]", 0, false, "[]"},
                           {"[{{Tags}}{{Deck}}{{Card}}]", 0, false, "[]"},
                           {"no tags at all", 0, true, "no tags at all"},
                       });
    // Field values are not templates themselves.
    EXPECT_EQ(renderSide(u8("{{A}}"), note({{"A", "{{B}}"}, {"B", "x"}}), 0, false), u8("{{B}}"));
    // The front side is the one rendered, even where a note has a field of that name.
    EXPECT_EQ(renderSide(u8("{{FrontSide}}"), note({{"FrontSide", "field"}}), 0, true, u8("front")),
              u8("front"));
    // The caller may name the special fields it knows.
    EXPECT_EQ(renderSide(u8("{{Tags}}"), note({{"Tags", "verbs"}}), 0, false), u8("verbs"));
}

TEST(CardTemplate, ReversedCardShowsTheFrontSideAndItsAnswerPart) {
    // The front has to be rendered first, because the back receives it as the last argument and
    // puts it where {{FrontSide}} stands.
    const QString front = renderSide(u8("{{Back}}"), Basic, 0, false);
    EXPECT_EQ(front, u8("the dog"));
    // The answer line is recognised with and without quotes, in capitals, self-closed, with
    // another attribute before the id and with blanks around the equals sign.
    const char* backs[] = {"{{FrontSide}}\n\n<hr id=answer>\n\n{{Front}}",
                           "{{FrontSide}}<hr id=\"answer\">{{Front}}",
                           "{{FrontSide}}<HR ID='answer' />{{Front}}",
                           "{{FrontSide}}<hr class=x id = answer>{{Front}}"};
    for (const char* back : backs) {
        SCOPED_TRACE(back);
        const QString rendered = renderSide(u8(back), Basic, 0, true, front);
        EXPECT_TRUE(rendered.startsWith(u8("the dog")));
        // The answer part starts after the answer line, so the front's "the dog" is gone. The
        // first template leaves line breaks around the field, hence the trimming.
        EXPECT_EQ(answerPart(rendered).trimmed(), u8("der <b>Hund</b>"));
    }
}

TEST(CardTemplate, AnswerPartIsEverythingWithoutAnAnswerLine) {
    // Only a closed tag named exactly hr with the id answer splits the text, and the first such
    // tag wins: "q<hr id=answer>a<hr id=answer>b" gives "a<hr id=answer>b". Without one, the whole
    // text comes back.
    const std::pair<const char*, const char*> cases[] = {
        {"q<hr>a", "q<hr>a"},
        {"q<hr id=question>a", "q<hr id=question>a"},
        {"q<hr id=answer", "q<hr id=answer"},
        {"q<hr id=answer>a<hr id=answer>b", "a<hr id=answer>b"},
        {"q<hrx id=answer>a", "q<hrx id=answer>a"},
        {"", ""},
    };
    for (const auto& [back, part] : cases) {
        SCOPED_TRACE(back);
        EXPECT_EQ(answerPart(u8(back)), u8(part));
    }
}

TEST(CardTemplate, SectionsShowOnWhetherTheFieldHasTextOrAPicture) {
    // A # section shows when its field has content and a ^ section when it has none; a missing
    // field counts as empty. In the long nested case Back gives 1, the empty Extra skips 2 and
    // lets its ^ section give 3, Front adds 4, and 5 follows: "1345". A hidden outer section hides
    // the inner ones whatever their fields hold.
    expectSides(Basic, {
                           {"{{#Back}}B:{{Back}}{{/Back}}", 0, false, "B:the dog"},
                           {"a{{#Extra}}E:{{Extra}}{{/Extra}}b", 0, false, "ab"},
                           {"{{^Extra}}no extra{{/Extra}}", 0, false, "no extra"},
                           {"{{^Back}}no back{{/Back}}", 0, false, ""},
                           {"{{#Blank}}shown{{/Blank}}", 0, false, ""},
                           {"{{#Picture}}shown{{/Picture}}", 0, false, "shown"},
                           {"{{#Sound}}shown{{/Sound}}", 0, false, "shown"},
                           {"{{#Missing}}shown{{/Missing}}", 0, false, ""},
                           {"{{^Missing}}shown{{/Missing}}", 0, false, "shown"},
                           {"{{# Back }}x{{/ Back }}", 0, false, "x"},
                           {"{{#Back}}1{{#Extra}}2{{/Extra}}{{^Extra}}3{{#Front}}4{{/Front}}{{/"
                            "Extra}}5{{/Back}}",
                            0, false, "1345"},
                           {"{{#Extra}}{{#Back}}x{{/Back}}{{/Extra}}y", 0, false, "y"},
                       });
}

TEST(CardTemplate, FiltersApplyFromTheFieldOutwards) {
    // The filter nearest the field name runs first. With type: the question side is empty and the
    // answer side gives the field as plain text; joined with cloze: it gives only the text of the
    // card's own deletion, so card 2 yields "Germany".
    expectSides(Basic, {
                           {"{{text:Front}}", 0, false, "der Hund"},
                           {"{{hint:Back}}", 0, false, "the dog"},
                           {"{{text:hint:Front}}", 0, false, "der Hund"},
                           {"{{text:text:hint:text:Front}}", 0, false, "der Hund"},
                           {"{{furigana:Back}}", 0, false, "the dog"},
                           {"{{type:Back}}", 0, false, ""},
                           {"{{type:Front}}", 0, true, "der Hund"},
                           {"{{type:nc:Front}}", 0, true, "der Hund"},
                           {"{{cloze:Text}}", 1, false, "[...] is the capital of Germany"},
                           {"{{cloze:Text}}", 2, false, "Berlin is the capital of [country]"},
                           {"{{cloze:Text}}", 2, true, "Berlin is the capital of Germany"},
                           {"{{type:cloze:Text}}", 2, false, ""},
                           {"{{type:cloze:Text}}", 2, true, "Germany"},
                       });
    // Text made plain is still HTML: its '<' stays a character, its lines stay lines.
    EXPECT_EQ(renderSide(u8("{{text:A}}"), note({{"A", "a &lt;b&gt;<div>c</div>"}}), 0, false),
              u8("a &lt;b&gt;<br>c"));
}

TEST(CardTemplate, BrokenTagsStayAsText) {
    // A closing tag matches only the innermost open section. In the last case {{/Back}} arrives
    // while Extra is open, so it is mere text inside Extra; {{/Extra}} then closes that empty
    // field's section and hides it, and the {{#Back}} left without an end stays as written.
    expectSides(Basic, {
                           {"{{#Back}}open", 0, false, "{{#Back}}open"},
                           {"close{{/Back}}", 0, false, "close{{/Back}}"},
                           {"{{Front", 0, false, "{{Front"},
                           {"}}{{}}{{ }}", 0, false, "}}{{}}{{ }}"},
                           {"{{a {{Back}}", 0, false, "{{a the dog"},
                           {"{{#Back}}x{{/Extra}}", 0, false, "{{#Back}}x{{/Extra}}"},
                           {"{{#Back}}{{#Extra}}x{{/Back}}{{/Extra}}", 0, false, "{{#Back}}"},
                       });
}

TEST(Cloze, NumbersAreFoundOnceInOrder) {
    // Numbers come back ascending and without repeats, from nested deletions and comma lists too.
    // Zero, a capital C, a missing number or a single colon do not count, while an unclosed
    // {{c12:: does. 99999999999 does not fit an int and is dropped.
    const std::pair<const char*, QList<int>> cases[] = {
        {"{{c2::a}} {{c1::b}} {{c2::c::h}}", {1, 2}},
        {"{{c1::a {{c3::b}}}}", {1, 3}},
        {"{{c1,4::a}}", {1, 4}},
        {"{{c0::a}} {{C1::b}} {{c::c}} {{c1:d}} c1::e", {}},
        {"{{c12::x", {12}},
        {"{{c99999999999::x}}", {}},
    };
    for (const auto& [text, numbers] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(clozeNumbers(u8(text)), numbers);
    }
}

TEST(Cloze, TheCardsDeletionsAreHiddenOnTheQuestion) {
    struct Case {
        const char* text;
        int cloze;
        const char* question;
        const char* answer;
    };
    // On the question only the asked number is hidden, as its hint in brackets or as [...] when
    // the hint is absent or empty; other deletions show their text. The hint runs from the first
    // :: after the text to the end, so "a::hint::more" gives "[hint::more]". Hiding an outer
    // deletion hides what is nested in it. In the last case the only remaining }} closes the inner
    // c1, which leaves c2 unclosed and therefore literal.
    const Case cases[] = {
        {"{{c1::Paris}} is in {{c2::France}}", 1, "[...] is in France", "Paris is in France"},
        {"{{c1::Paris}} is in {{c2::France}}", 2, "Paris is in [...]", "Paris is in France"},
        {"{{c1::Paris::city}} and {{c1::Rome}}", 1, "[city] and [...]", "Paris and Rome"},
        {"{{c1::a::}}", 1, "[...]", "a"},
        {"{{c1,2::both}}", 2, "[...]", "both"},
        {"{{c2::outer {{c1::inner}} end}}", 1, "outer [...] end", "outer inner end"},
        {"{{c2::outer {{c1::inner}} end}}", 2, "[...]", "outer inner end"},
        {"{{c1::a::hint::more}}", 1, "[hint::more]", "a"},
        {"no deletion }} here", 1, "no deletion }} here", "no deletion }} here"},
        {"x {{c1::never closed", 1, "x {{c1::never closed", "x {{c1::never closed"},
        {"{{c1::a}} {{c2::b {{c1::c}}", 1, "[...] {{c2::b {{c1::c}}", "a {{c2::b {{c1::c}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(renderCloze(u8(c.text), c.cloze, false), u8(c.question));
        EXPECT_EQ(renderCloze(u8(c.text), c.cloze, true), u8(c.answer));
    }
}

TEST(HtmlText, BlocksBreakLinesAndEntitiesAreDecoded) {
    // Runs of breaks shrink to at most one blank line, and breaks at the start or end vanish.
    // Table cells are parted by a space. Unknown entities and a "<" that opens no tag stay as
    // characters, while an unclosed script swallows the rest. Composition has to follow entity
    // decoding: "&#x65;&#x301;" is first e plus an accent and only then the single letter é.
    const std::pair<const char*, const char*> cases[] = {
        {"<ul><li>one</li><li>two</li></ul>after", "one\ntwo\nafter"},
        {"<ol>\n  <li>a</li>\n  <li>b</li>\n</ol>", "a\nb"},
        {"<p>para</p><h1>head</h1><table><tr><td>c1</td><td>c2</td></tr></table>",
         "para\nhead\nc1 c2"},
        {"a<br><br><br><br>b", "a\n\nb"},
        {"<br><div></div>top", "top"},
        {"x &nbsp;&nbsp;<br>y", "x\ny"},
        {"&amp;&lt;&gt;&quot;&apos;&eacute;&#233;&#xe9;&#XE9;&euro;", "&<>\"'éééé€"},
        {"AT&T; &bogus; & ;", "AT&T; &bogus; & ;"},
        {"&#10;&#10;a&#9;&#10;b&#32;", "a b"}, // blanks written as references are blanks
        {"a<script>alert('<b>x</b>')</script>b<STYLE>p{}</STYLE>c", "abc"},
        {"a<script>never closed", "a"},
        {"<!-- note -->kept", "kept"},
        {"2 < 3 > 1", "2 < 3 > 1"},
        {"[sound:a.mp3]<br>[sound:b.mp3]", "[sound:a.mp3]\n[sound:b.mp3]"},
        {"Cafe\xcc\x81", "Caf\xc3\xa9"},                          // composed
        {"&#x65;&#x301;", "\xc3\xa9"},                            // composed after decoding
        {"\xe1\x84\x92\xe1\x85\xa1\xe1\x86\xab", "\xed\x95\x9c"}, // Hangul jamo
    };
    for (const auto& [html, text] : cases) {
        SCOPED_TRACE(html);
        EXPECT_EQ(htmlToPlain(u8(html)), u8(text));
    }
}

TEST(HtmlText, PicturesAreFoundInEveryQuoting) {
    // Sources are listed in the order of their tags with entities decoded. The attribute has to be
    // src itself, so data-src and a value that happens to read src are passed over, as are an
    // empty source and a tag that never closes.
    const std::pair<const char*, QStringList> cases[] = {
        {"<img src=\"a.jpg\">", {"a.jpg"}},
        {"<img src='b c.png'/>x<IMG SRC=d.gif>", {"b c.png", "d.gif"}},
        {R"(<img class="x" alt='y' src="e.jpg" width=3>)", {"e.jpg"}},
        {R"(<img src="tom&amp;jerry.jpg"><img src="caf&#233;.jpg">)",
         {"tom&jerry.jpg", "café.jpg"}},
        {R"(<img data-src="no.jpg"><img alt=src><imgx src=no.jpg><img src="">)", {}},
        {"<img src=\"broken.jpg\"", {}},
        {"<a href=x.jpg>link</a>", {}},
    };
    for (const auto& [html, sources] : cases) {
        SCOPED_TRACE(html);
        EXPECT_EQ(pictureSources(u8(html)), sources);
    }
}

// Inputs a package may hold to stall or exhaust the reader: each is read in one pass.
TEST(CardTextLimits, HugeAndDeepInputsAreReadInOnePass) {
    const int n = 200'000;
    // A million characters of openings that never close.
    for (const char* piece : {"{{", "{{#A}}", "{{c1::", "<img src=", "<hr id=", "[sound:", "&#"}) {
        SCOPED_TRACE(piece);
        // The repeat count is scaled by the piece's length, so each text is about a million
        // characters: 500,000 times "{{" or 166,666 times "{{#A}}". Searching to the end again
        // from every "{{" would take some 250 billion steps.
        const QString text = u8(piece).repeated(1'000'000 / qsizetype(qstrlen(piece)));
        const Fields fields = note({{"A", "x"}});
        EXPECT_FALSE(renderSide(text, fields, 1, true).isEmpty());
        // None of these openings is ever closed, so nothing is replaced and the length must not
        // change.
        EXPECT_EQ(renderCloze(text, 1, false).size(), text.size());
        EXPECT_EQ(answerPart(text), text);
        EXPECT_FALSE(htmlToPlain(text).isEmpty());
        EXPECT_TRUE(pictureSources(text).isEmpty());
    }
    // Sections nested as deep as the template is long.
    const QString sections =
        u8("{{#A}}x").repeated(n) + u8("{{/A}}").repeated(n) + u8("{{^A}}y{{/A}}");
    // With A filled, all 200,000 levels show their x and the closing ^ section stays hidden. A
    // reader that called itself once per level could run out of stack here.
    EXPECT_EQ(renderSide(sections, note({{"A", "1"}}), 0, false), u8("x").repeated(n));
    // With A empty the outermost section hides everything inside it, and only the ^ section is
    // left.
    EXPECT_EQ(renderSide(sections, note({{"A", ""}}), 0, false), u8("y"));
    // Deletions nested deeper than a text needs: the innermost ones stay as written.
    const QString deep = u8("{{c1::").repeated(n) + u8("a") + u8("}}").repeated(n);
    // Rendering resolves the 16 outer levels and leaves the other 199,984 as literal text, braces
    // included.
    const QString inner = u8("{{c1::").repeated(n - 16) + u8("a") + u8("}}").repeated(n - 16);
    EXPECT_EQ(renderCloze(deep, 1, true), inner);
    // Hiding the outermost deletion covers all the levels within it, so a single [...] remains.
    EXPECT_EQ(renderCloze(deep, 1, false), u8("[...]"));
    EXPECT_EQ(clozeNumbers(deep), QList<int>{1});
    // A megabyte field behind many sections is judged once.
    const QString many = u8("{{#Big}}.{{/Big}}").repeated(20'000);
    // Each section adds one dot, so 20,000 characters show that all of them were kept.
    EXPECT_EQ(renderSide(many, note({{"Big", "<b>big</b>"}}), 0, false).size(), 20'000);
    Fields big;
    big.names << u8("Big");
    // The field is 900,000 characters long. Judging it again for each of the 20,000 sections could
    // mean reading up to 18 billion characters.
    big.values << u8("<b>w</b> ").repeated(100'000);
    EXPECT_EQ(renderSide(many, big, 0, false), u8(".").repeated(20'000));
    // So is a filter's result: this side reads the field once, not twenty thousand times.
    Fields tags;
    tags.names << u8("Tags");
    // These 700,000 characters of markup hold no text, so a filter has to read to the end before
    // it knows that the result is empty.
    tags.values << u8("<b></b>").repeated(100'000);
    // The answer side is asked for because type: gives nothing on the question side. The null
    // QString expected here compares equal to any empty one.
    EXPECT_EQ(renderSide(u8("{{text:Tags}}{{type:text:Tags}}").repeated(10'000), tags, 0, true),
              QString());
    // A field of a megabyte asked for a hundred times fills a side only up to its limit.
    const QString megabyte(1 << 20, QLatin1Char('m'));
    const QString side =
        renderSide(u8("{{M}}").repeated(100), Fields{{u8("M")}, {megabyte}}, 0, false);
    // A hundred copies would be 104,857,600 characters; the side stops at 33,554,432, which is
    // exactly 32 copies. The limit is counted in QString's 16-bit units, not in bytes.
    EXPECT_EQ(side.size(), qsizetype(32) << 20);
}
