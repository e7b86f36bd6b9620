// Windows-1252 files read exactly as they always have: every topic, media text and settings file
// of the fuzz corpus and the demo library, against digests taken before UTF-8 was read at all.
#include "app/app_state.h"
#include "app/text_codec.h"
#include "appearance/settings_file.h"
#include "content/topic_file.h"
#include "support/folder.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <memory>

using namespace kovima;

namespace {

const QString SourceDir = QStringLiteral(KOVIMA_SOURCE_DIR);
const QString GoldenFile = QStringLiteral(KOVIMA_TEST_DATA "/cp1252_loads.txt");

// Where files lie and what each is read as: a topic, a media text or the settings file.
struct Folder {
    const char* relative;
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

class Digest {
  public:
    void add(const QString& text) {
        const qsizetype size = text.size();
        m_hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        m_hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()),
                                      text.size() * qsizetype(sizeof(char16_t))));
    }
    void add(qint64 number) { add(QString::number(number)); }
    void add(const QStringList& lines) {
        add(lines.size());
        for (const QString& line : lines)
            add(line);
    }
    QString hex() const { return QString::fromLatin1(m_hash.result().toHex()); }

  private:
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

void addLoad(Digest& d, const QByteArray& bytes, bool swop) {
    auto topic = std::make_unique<LoadedTopic>();
    LoadOptions options;
    options.buildSearchForms = true;
    options.swopQA = swop;
    // Judged by the name alone, so nothing on disk decides the outcome.
    options.mediaExists = [](const QString& name) { return name.size() % 3 != 0; };
    const LoadResult result = loadTopic(bytes, *topic, options);
    d.add(result.questions);
    d.add(result.hasCustomFonts);
    d.add(result.mediaProblems);
    d.add(topic->NumberOfQuestions);
    for (size_t r = 1; r <= result.questions; ++r) {
        const QuestionRow& row = topic->QuestionArray[r];
        d.add(QStringList{row.label, row.media, row.font, row.question, row.answer,
                          topic->OriginalQuestion[r], topic->OriginalAnswer[r],
                          topic->SearchQuestionText[r], topic->SearchAnswerText[r]});
    }
}

QString digestOf(const QString& kind, const QByteArray& bytes) {
    Digest d;
    if (kind == QLatin1String("topic")) {
        const TopicCheck check = checkTopic(bytes);
        const TopicCheckCounters& c = check.counters;
        for (const qint64 n :
             {qint64(c.questionLines), qint64(c.answerLines), qint64(c.defaultFontLines),
              qint64(c.nonEmptyLines), qint64(c.recordPosition), qint64(c.endMarkSeen),
              qint64(c.tooManyRecords), qint64(check.firstLineEmpty), qint64(topicVerdict(check)),
              qint64(checkedQuestionCount(check))})
            d.add(n);
        addLoad(d, bytes, false);
        addLoad(d, bytes, true);
    } else if (kind == QLatin1String("text")) {
        d.add(decodeTextFile(bytes));
    } else {
        d.add(settings::parse(bytes));
    }
    return d.hex();
}

QMap<QString, QString> goldenDigests() {
    QMap<QString, QString> golden;
    QFile file(GoldenFile);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << GoldenFile.toStdString();
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype blank = line.lastIndexOf(' ');
        if (!line.isEmpty() && !line.startsWith('#') && blank > 0)
            golden.insert(QString::fromUtf8(line.left(blank)),
                          QString::fromLatin1(line.mid(blank + 1)));
    }
    return golden;
}

TEST(Windows1252Unchanged, EveryFileOfTheCorpusAndDemoLibraryReadsAsBefore) {
    const QMap<QString, QString> golden = goldenDigests();
    int compared = 0;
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
            const QString key = QLatin1String(folder.kind) + u' ' + path.mid(SourceDir.size() + 1);
            const QString digest = digestOf(QLatin1String(folder.kind), bytes);
            if (!golden.contains(key)) {
                // A file added since: only one that is not Windows-1252 may lack a digest.
                EXPECT_NE(detectEncoding(bytes), TextEncoding::Windows1252)
                    << "a new Windows-1252 file; its line for " << GoldenFile.toStdString() << ":\n"
                    << (key + u' ' + digest).toStdString();
                continue;
            }
            EXPECT_EQ(digest, golden.value(key)) << key.toStdString();
            ++compared;
        }
    }
    EXPECT_EQ(compared, golden.size()) << "a file with a digest is gone from the corpus";
}

} // namespace
