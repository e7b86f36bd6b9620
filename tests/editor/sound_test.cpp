// Quillo's sounds: "Insert sound..." copies the file in and writes the mark, Play plays what a box
// names, and the status line names a sound that is missing.
#include "editor/editor_fixture.h"

#include "presentation/sound_cue.h"
#include "presentation/sound_marks.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quillo::test {
namespace {

// Notes each file and ends it at once, so a box's sounds play through in order.
class RecordingPlayer : public kovima::SoundPlayer {
  public:
    explicit RecordingPlayer(QStringList& log) : m_log(log) {}
    void play(const QString& path) override {
        m_log << path.section('/', -2);
        ended({});
    }
    void stop() override {}

  private:
    QStringList& m_log;
};

class SoundEditing : public EditorTest {
  protected:
    // A topic of one record, open on that record.
    void openRecord(const QString& question, const QString& media = "MEDIA") {
        folder.writeLines("subjects/French/Numbers.txt",
                          WorkingFolder::topicLines(2, [&](int i, kovima::test::TopicRecord& r) {
                              if (i == 1) {
                                  r.question = {question};
                                  r.media = media;
                              }
                          }));
        kovima::seams::setSoundPlayerMaker(
            [this] { return std::make_unique<RecordingPlayer>(played); });
        open();
        chooseRow(find<QListWidget>("LstSubjects"), "French");
        chooseRow(find<QListWidget>("LstTopics"), "Numbers");
        find<QListWidget>("LstRecords")->setCurrentRow(0);
        ASSERT_TRUE(find<QPlainTextEdit>("MemoQuestion")->isEnabled());
    }
    QString verdict() { return find<QLabel>("LblVerdict")->text(); }
    // Replaces a box's text by typing.
    void type(const char* box, const QString& text) {
        auto* edit = find<QPlainTextEdit>(box);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    QStringList played;
};

TEST_F(SoundEditing, InsertSoundCopiesTheFileInAndWritesTheMark) {
    folder.writeBytes("mediafiles/numbers/un.ogg", "OggS-un");
    openRecord("Which number?");
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + "/Deux.MP3";
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ID3-deux");
    }
    struct Case {
        const char* button;
        const char* box;
        QString chosen;
        const char* mark;
    };
    const Case cases[] = {
        {"BtnQuestionSound", "MemoQuestion", outside, "[sound:Deux.MP3]"},
        // A file inside mediafiles/ is named where it is, not copied.
        {"BtnAnswerSound", "MemoAnswer", folder.path() + "/mediafiles/numbers/un.ogg",
         "[sound:numbers/un.ogg]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        thenOpenFile(c.chosen, folder.path() + "/mediafiles");
        click(find<QPushButton>(c.button));
        ASSERT_TRUE(allAnswered());
        EXPECT_TRUE(find<QPlainTextEdit>(c.box)->toPlainText().contains(c.mark))
            << find<QPlainTextEdit>(c.box)->toPlainText().toStdString();
    }
    EXPECT_EQ(folder.readBytes("mediafiles/Deux.MP3"), "ID3-deux");
    EXPECT_EQ(QDir(folder.path() + "/mediafiles").entryList(QDir::Files), QStringList{"Deux.MP3"});
    EXPECT_FALSE(verdict().contains("Sound not found")) << verdict().toStdString();

    click(find<QPushButton>("BtnSave"));
    const QStringList lines =
        kovima::readTextLines(folder.path() + "/subjects/French/Numbers.txt").lines;
    EXPECT_TRUE(lines.join('|').contains("[sound:Deux.MP3]"));
    EXPECT_TRUE(lines.join('|').contains("[sound:numbers/un.ogg]"));
}

// A sound brought in never replaces a file of mediafiles/ (whatever the letter case of its name):
// the same sound is used where it is, another gets a free name; and the mark written always reads
// back as the file's name, also for a name holding brackets.
TEST_F(SoundEditing, InsertSoundKeepsEveryFileThereAndWritesAMarkThatReadsBack) {
    folder.writeBytes("mediafiles/Bonjour.WAV", "RIFF-first");
    folder.writeBytes("mediafiles/merci (2).wav", "RIFF-merci-2");
    folder.writeBytes("mediafiles/merci.wav", "RIFF-merci");
    openRecord("Which word?");
    QTemporaryDir elsewhere;
    struct Case {
        const char* file;  // chosen from outside mediafiles/
        const char* bytes; // its content
        const char* name;  // the name the mark gives
    };
    const Case cases[] = {
        {"bonjour.wav", "RIFF-first", "Bonjour.WAV"},      // the same sound, used where it is
        {"bonjour.wav", "RIFF-second", "bonjour (2).wav"}, // another sound of that name
        {"MERCI.wav", "RIFF-other", "MERCI (3).wav"},      // (2) is taken, in another case
        {"merci.wav", "RIFF-merci-2", "merci (2).wav"},    // the same as the free name's file
        {"salut [1].ogg", "OggS-salut", "salut (1).ogg"},  {"a]b[c.mp3", "ID3-abc", "a)b(c.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString outside = elsewhere.path() + "/" + c.file;
        {
            QFile f(outside);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        type("MemoQuestion", QString());
        thenOpenFile(outside, QString());
        click(find<QPushButton>("BtnQuestionSound"));
        ASSERT_TRUE(allAnswered());
        const QString text = find<QPlainTextEdit>("MemoQuestion")->toPlainText();
        EXPECT_EQ(text, QStringLiteral("[sound:%1]").arg(c.name));
        const QStringList marks = kovima::soundMarksIn(text);
        ASSERT_EQ(marks, QStringList{c.name}) << "read back";
        EXPECT_EQ(folder.readBytes("mediafiles/" + marks.front()), c.bytes);
    }
    QStringList files = QDir(folder.path() + "/mediafiles").entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, (QStringList{"Bonjour.WAV", "MERCI (3).wav", "a)b(c.mp3", "bonjour (2).wav",
                                  "merci (2).wav", "merci.wav", "salut (1).ogg"}));
    // The files that were there are as they were.
    EXPECT_EQ(folder.readBytes("mediafiles/Bonjour.WAV"), "RIFF-first");
    EXPECT_EQ(folder.readBytes("mediafiles/merci.wav"), "RIFF-merci");
    EXPECT_EQ(folder.readBytes("mediafiles/merci (2).wav"), "RIFF-merci-2");
}

TEST_F(SoundEditing, PlayPlaysTheMarksOfItsOwnBox) {
    folder.writeBytes("mediafiles/a.wav", "RIFF");
    folder.writeBytes("mediafiles/b.ogg", "OggS");
    folder.writeBytes("mediafiles/word.mp3", "ID3");
    openRecord("[sound:a.wav] then [sound:b.ogg]", "word.mp3");
    type("MemoAnswer", "[sound:b.ogg]");
    click(find<QPushButton>("BtnPlayQuestion"));
    // The question's own marks, then the sound its media line names, as Kovima plays them.
    EXPECT_EQ(played, (QStringList{"mediafiles/a.wav", "mediafiles/b.ogg", "mediafiles/word.mp3"}));
    played.clear();
    click(find<QPushButton>("BtnPlayAnswer"));
    EXPECT_EQ(played, QStringList{"mediafiles/b.ogg"});
}

TEST_F(SoundEditing, TheStatusLineNamesAMissingSound) {
    folder.writeBytes("mediafiles/a.wav", "RIFF");
    openRecord("[sound:a.wav]");
    EXPECT_FALSE(verdict().contains("Sound not found")) << verdict().toStdString();
    type("MemoAnswer", "two [sound:gone.mp3]");
    EXPECT_TRUE(verdict().contains("Sound not found: gone.mp3 (question 1)."))
        << verdict().toStdString();
    type("MemoAnswer", "two");
    EXPECT_FALSE(verdict().contains("Sound not found")) << verdict().toStdString();
}

} // namespace
} // namespace quillo::test
