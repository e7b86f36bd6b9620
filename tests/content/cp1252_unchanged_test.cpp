// Windows-1252 files read exactly as they always have: every topic, media text and settings file
// of the fuzz corpus and the demo library, against a readable account of what each reads as.
#include "appearance/settings_file.h"
#include "base/text_codec.h"
#include "content/loaded_topic.h"
#include "content/topic_file.h"
#include "support/folder.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <utility>
#include <vector>

using namespace kovima;

namespace {

// Both the search for input files and the goldens' names hang on this root: the test cuts it and
// one slash from each found path, and what remains heads the account and locates the golden.
const QString SourceDir = QStringLiteral(KOVIMA_SOURCE_DIR);
// One golden per file read, at the file's own path below this folder, with ".golden" added.
const QString GoldenDir = QStringLiteral(KOVIMA_TEST_DATA "/cp1252_loads");

// Where files lie and what each is read as: a topic, a media text or the settings file.
struct Folder {
    // Relative to SourceDir and without a leading slash, since the test puts one in between.
    const char* relative;
    // accountOf compares this with "topic" and "text" alone, so a value other than these two is
    // read as settings. It also stands in the heading of the account, so renaming a kind changes
    // the bytes of each golden of that kind.
    const char* kind;
    const char* names;
    bool recursive;
};

const Folder Folders[] = {
    {"fuzz/corpus/topic_fuzz", "topic", "*", false},
    {"demo-library/subjects", "topic", "*.txt", true},
    {"demo-library/mediafiles", "text", "*.txt", false},
    {"fuzz/corpus/text_codec_fuzz", "text", "*", false},
    {"fuzz/corpus/settings_fuzz", "settings", "*", false},
};

// A text in double quotes, with what a reader cannot see written out: \\, \", control
// characters and lone surrogates as \u{...}.
QString quoted(const QString& text) {
    // The result must stay on one line, because factsOf cuts an account at line feeds. A line feed
    // inside a text is a control character and so is written out below.
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u'"') {
            out += u'\\';
            out += c;
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            // A valid pair is copied whole and the index moved past its second half. Otherwise
            // that half would come round again as a lone surrogate and be written out as an
            // escape.
            out += c;
            out += text.at(++i);
        } else if (c.category() == QChar::Other_Control || c.isSurrogate() ||
                   c.category() == QChar::Other_Format || c == QChar(0xFFFD)) {
            // The value is padded to four hexadecimal digits, and toUpper then works on the whole
            // escape, its letter U included, so a tab becomes \U{0009}. The replacement character
            // is spelled out too, so a byte that failed to decode stands out in a golden.
            out += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        } else {
            out += c;
        }
    }
    return out + u'"';
}

// What a reader made of a file, one fact a line: "what: value".
class Account {
  public:
    void add(const QString& what, const QString& text) {
        m_lines << what + QStringLiteral(": ") + quoted(text);
    }
    // Callers cast their counts to qint64 because an int or a size_t would convert equally well to
    // this overload and to the bool one, and the call would not compile.
    void add(const QString& what, qint64 number) {
        m_lines << what + QStringLiteral(": ") + QString::number(number);
    }
    void add(const QString& what, bool yes) {
        m_lines << what + (yes ? QStringLiteral(": yes") : QStringLiteral(": no"));
    }
    // How many there are ("<what> <counted>: n"), then each in turn.
    void add(const QString& what, const QString& counted, const QStringList& lines) {
        // With the count first, an empty list still leaves a trace: no decoded lines give "text
        // line count: 0" and nothing after it.
        add(what + u' ' + counted, qint64(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i)
            add(what + QStringLiteral(" %1").arg(i + 1), lines[i]);
    }
    // The heading starts with "#", which factsOf skips. The test compares whole accounts, however,
    // so a changed heading alone makes it fail with no differing fact listed.
    QByteArray text(const QString& heading) const {
        return (QStringList{QStringLiteral("# ") + heading} + m_lines).join(u'\n').toUtf8() + '\n';
    }

  private:
    QStringList m_lines;
};

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// a verdict is added. The "?" is reached only by a value outside the three.
const char* verdictName(TopicVerdict v) {
    switch (v) {
    case TopicVerdict::Usable:
        return "usable";
    case TopicVerdict::TooFewQuestions:
        return "too few questions";
    case TopicVerdict::Corrupt:
        return "corrupt";
    }
    return "?";
}

void addLoad(Account& a, const QString& load, const QByteArray& bytes, bool swop) {
    // Each load gets a fresh topic, so the swopped load cannot show anything left behind by the
    // plain one.
    auto topic = std::make_unique<LoadedTopic>();
    LoadOptions options;
    // The search texts are recorded below for every question, so the loader is asked to build
    // them.
    options.buildSearchForms = true;
    options.swopQA = swop;
    // Judged by the name alone, so nothing on disk decides the outcome.
    options.mediaExists = [](const QString& name) { return name.size() % 3 != 0; };
    // The callback calls a name missing when its length divides by three: "cat" is missing,
    // "a.jpg" with five characters exists. Both outcomes thus occur without a media folder, and
    // the same bytes give the same account on any machine.
    const LoadResult result = loadTopic(bytes, *topic, options);
    a.add(load + QStringLiteral(" questions"), qint64(result.questions));
    a.add(load + QStringLiteral(" own fonts"), result.hasCustomFonts);
    a.add(load + QStringLiteral(" media problem"), QStringLiteral("count"), result.mediaProblems);
    a.add(load + QStringLiteral(" NumberOfQuestions"), qint64(topic->NumberOfQuestions));
    // Questions are numbered from 1, in the arrays as in the account. The bound is the count the
    // loader returned; the topic's own NumberOfQuestions is recorded separately above, so a
    // disagreement between the two would show.
    for (size_t r = 1; r <= result.questions; ++r) {
        const QuestionRow& row = topic->QuestionArray[r];
        const QString q = load + QStringLiteral(" Q%1 ").arg(r);
        a.add(q + QStringLiteral("label"), row.label);
        a.add(q + QStringLiteral("media"), row.media);
        a.add(q + QStringLiteral("font"), row.font);
        a.add(q + QStringLiteral("question"), row.question);
        a.add(q + QStringLiteral("answer"), row.answer);
        a.add(q + QStringLiteral("OriginalQuestion"), topic->OriginalQuestion[r]);
        a.add(q + QStringLiteral("OriginalAnswer"), topic->OriginalAnswer[r]);
        a.add(q + QStringLiteral("SearchQuestionText"), topic->SearchQuestionText[r]);
        a.add(q + QStringLiteral("SearchAnswerText"), topic->SearchAnswerText[r]);
    }
}

// Turns one file's bytes into the text that is compared with its golden. The order of the calls
// here is part of the format, since differences pairs facts by position: moving or adding a fact
// means new goldens.
QByteArray accountOf(const QString& kind, const QString& relative, const QByteArray& bytes) {
    Account a;
    if (kind == QLatin1String("topic")) {
        // The check and the loads each start from the same raw bytes, so the account pins down
        // both and shows where they judge a file differently.
        const TopicCheck check = checkTopic(bytes);
        const TopicCheckCounters& c = check.counters;
        a.add(QStringLiteral("check question lines"), qint64(c.questionLines));
        a.add(QStringLiteral("check answer lines"), qint64(c.answerLines));
        a.add(QStringLiteral("check default font lines"), qint64(c.defaultFontLines));
        a.add(QStringLiteral("check non-empty lines"), qint64(c.nonEmptyLines));
        a.add(QStringLiteral("check record position"), qint64(c.recordPosition));
        a.add(QStringLiteral("check end mark seen"), c.endMarkSeen);
        a.add(QStringLiteral("check too many records"), c.tooManyRecords);
        a.add(QStringLiteral("check first line empty"), check.firstLineEmpty);
        a.add(QStringLiteral("check verdict"),
              QString::fromLatin1(verdictName(topicVerdict(check))));
        a.add(QStringLiteral("check count"), qint64(checkedQuestionCount(check)));
        // The two prefixes keep the facts of both loads apart, as in "load Q1 answer" and "swopped
        // load Q1 answer".
        addLoad(a, QStringLiteral("load"), bytes, false);
        addLoad(a, QStringLiteral("swopped load"), bytes, true);
    } else if (kind == QLatin1String("text")) {
        a.add(QStringLiteral("text line"), QStringLiteral("count"), decodeTextFile(bytes));
    } else {
        a.add(QStringLiteral("settings line"), QStringLiteral("count"), settings::parse(bytes));
    }
    return a.text(kind + u' ' + relative);
}

using Facts = std::vector<std::pair<QString, QString>>;

Facts factsOf(const QByteArray& account) {
    Facts facts;
    for (const QString& line : QString::fromUtf8(account).split(u'\n')) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        // The cut is made at the first colon and space, so a value may contain them: the fact
        // "load Q1 answer" with the value "a: b" still splits after "answer".
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        facts.emplace_back(line.left(colon), line.mid(colon + 2));
    }
    return facts;
}

// Each fact that differs, as "what: expected ... got ...", the first few of them.
QStringList differences(const QByteArray& expected, const QByteArray& actual) {
    const Facts want = factsOf(expected);
    const Facts got = factsOf(actual);
    QStringList out;
    // The longer list sets the bound, so facts missing from the end of either account are reported
    // as well.
    const size_t n = std::max(want.size(), got.size());
    for (size_t i = 0; i < n && out.size() < 10; ++i) {
        // The expected name leads as long as there is one. If "load questions" was 3 and is now 2,
        // the line reads "load questions: expected 3, got 2".
        const QString what = i < want.size() ? want[i].first : got[i].first;
        const QString expectedValue = i < want.size() ? want[i].second : QStringLiteral("(none)");
        const QString actualValue = i < got.size() && got[i].first == what
                                        ? got[i].second
                                        : QStringLiteral("(none: \"%1\" instead)")
                                              .arg(i < got.size() ? got[i].first : QString());
        if (expectedValue != actualValue)
            out << QStringLiteral("%1: expected %2, got %3").arg(what, expectedValue, actualValue);
        if (i < got.size() && got[i].first != what)
            break; // the facts no longer line up: the first place says it
    }
    return out;
}

// Where a golden that differs is written, for a deliberate change to be a copy away.
QString writeActual(const QString& relative, const QByteArray& account) {
    QString path = QCoreApplication::applicationDirPath() +
                   QStringLiteral("/golden/cp1252_loads/") + relative + QStringLiteral(".golden");
    // QFile creates a file but not the folders above it, and the path repeats the folders of the
    // input.
    QDir().mkpath(QFileInfo(path).path());
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(account);
    return path;
}

// Works in two directions: every input file is compared with its golden, then every golden must
// have been met on the way. The second pass catches an input that was removed or renamed while its
// golden stayed.
TEST(Windows1252Unchanged, EveryFileOfTheCorpusAndDemoLibraryReadsAsBefore) {
    QStringList compared;
    for (const Folder& folder : Folders) {
        QDirIterator it(SourceDir + u'/' + QString::fromLatin1(folder.relative),
                        {QString::fromLatin1(folder.names)}, QDir::Files,
                        folder.recursive ? QDirIterator::Subdirectories
                                         : QDirIterator::NoIteratorFlags);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            const QString relative = path.mid(SourceDir.size() + 1);
            const QByteArray account = accountOf(QLatin1String(folder.kind), relative, bytes);
            QFile golden(GoldenDir + u'/' + relative + QStringLiteral(".golden"));
            // The message is built only when the expectation fails, so writeActual leaves no file
            // behind for an input in another encoding.
            if (!golden.open(QIODevice::ReadOnly)) {
                // A file added since: only one that is not Windows-1252 may lack a golden.
                EXPECT_NE(detectEncoding(bytes), TextEncoding::Windows1252)
                    << "a new Windows-1252 file without a golden; review "
                    << writeActual(relative, account).toStdString();
                continue;
            }
            // Noted before the comparison, because the last loop asks only whether the input still
            // exists, not whether it read the same. The names are matched as strings, so both must
            // be built from GoldenDir.
            compared << golden.fileName();
            const QByteArray expected = golden.readAll();
            if (expected != account) {
                // This failure does not end the test, so one run reports every file that changed.
                ADD_FAILURE() << relative.toStdString() << " reads differently:\n"
                              << differences(expected, account).join(u'\n').toStdString()
                              << "\nall of it: " << writeActual(relative, account).toStdString();
            }
        }
    }
    QStringList goldens;
    QDirIterator it(GoldenDir, {QStringLiteral("*.golden")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        goldens << it.next();
    for (const QString& golden : goldens)
        EXPECT_TRUE(compared.contains(golden)) << "its file is gone: " << golden.toStdString();
}

} // namespace
