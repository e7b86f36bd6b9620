// Subjects and topics in the working folder, found without regard to case through kovima::paths.
#include "editor/topic_store.h"

#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "base/paths.h"
#include "base/text_codec.h"
#include "content/catalogue_listing.h"
#include "content/topic_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace quillo {
namespace {

using kovima::KovimaFolder;

// Turns subject and topic names into paths in the working folder and lists, creates, renames,
// deletes, reads or saves what is found there. Refusals the person can act on come back as text,
// while a failed disk call is thrown with its errno. A save normalises a copy, picks the encoding,
// looks for problems, builds the bytes and has them checked, and writes only after all of that.
// Combined topics go the same way once their subject is found or created. No changing state is
// kept here between calls.
const QString TopicExtension = KovimaFolder::topicExtension();

QString subjectRelative(const QString& subject) {
    return KovimaFolder::subjectRelative(subject);
}

QString topicRelative(const QString& subject, const QString& topic) {
    return KovimaFolder::topicRelative(subject, topic);
}

// The folder of an existing subject, or nullopt.
std::optional<QString> subjectDir(const QString& subject) {
    const QString relative = subjectRelative(subject);
    // A plain file of that name does not count as a subject.
    if (!kovima::paths::dirExists(relative))
        return std::nullopt;
    return kovima::paths::resolve(relative);
}

std::optional<QString> topicFile(const QString& subject, const QString& topic) {
    const QString relative = topicRelative(subject, topic);
    if (!kovima::paths::fileExists(relative))
        return std::nullopt;
    return kovima::paths::resolve(relative);
}

// True when `to` names the same entry as `from` apart from letter case.
bool sameButCase(const QString& from, const QString& to) {
    return from.compare(to, Qt::CaseInsensitive) == 0;
}

// Never empty, although the type allows it: the optional lets callers return it directly, and
// saveTopic dereferences it without a test.
std::optional<QString> noSubject(const QString& subject) {
    return QStringLiteral("The subject \"%1\" no longer exists.").arg(subject);
}

std::optional<QString> noTopic(const QString& topic) {
    return QStringLiteral("The topic \"%1\" no longer exists.").arg(topic);
}

} // namespace

std::optional<QString> nameProblem(const QString& name) {
    // Comes before the test for blanks at the ends, so a name of blanks alone is answered as
    // missing.
    if (name.trimmed().isEmpty())
        return QStringLiteral("Please enter a name.");
    if (name != name.trimmed())
        return QStringLiteral("A name may not begin or end with a blank.");
    // This also turns away "." and "..", which would name a folder itself or its parent.
    if (name.endsWith(u'.'))
        return QStringLiteral("A name may not end with a full stop.");
    // The two slashes would make a name reach into another folder; Windows allows none of these
    // characters in a file name.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : name) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            return QStringLiteral("A name may not hold the character \"%1\".").arg(c);
    }
    return std::nullopt;
}

QStringList subjects() {
    QStringList names;
    // When the folder is missing the list stays empty; that is no error.
    if (const auto dir = KovimaFolder().find(KovimaFolder::Subjects);
        dir && QFileInfo(*dir).isDir())
        names = QDir(*dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    kovima::sortNames(names);
    return names;
}

QStringList topics(const QString& subject) {
    QStringList names;
    if (const auto dir = subjectDir(subject)) {
        for (const QString& file : QDir(*dir).entryList(QDir::Files)) {
            // The name must be longer than the extension, or a file called just ".txt" would be
            // listed with an empty name. "Algebra.TXT" is listed as "Algebra".
            if (file.size() > TopicExtension.size() &&
                file.endsWith(TopicExtension, Qt::CaseInsensitive))
                names << file.chopped(TopicExtension.size());
        }
    }
    kovima::sortNames(names);
    return names;
}

QStringList mediaFiles() {
    QStringList names;
    if (const auto dir = KovimaFolder().find(KovimaFolder::MediaFiles);
        dir && QFileInfo(*dir).isDir()) {
        for (const QString& file : QDir(*dir).entryList(QDir::Files)) {
            // The last four characters are the dot and three letters, so "map.jpg" matches but
            // "map.jpeg" does not. Sound files are kept too, by their own test.
            const QString ext = file.right(4).toUpper();
            if (ext == QLatin1String(".JPG") || ext == QLatin1String(".BMP") ||
                ext == QLatin1String(".TXT") || kovima::isSoundName(file))
                names << file;
        }
    }
    kovima::sortNames(names);
    return names;
}

std::optional<QString> createSubject(const QString& name) {
    if (auto problem = nameProblem(name))
        return problem;
    // Asks for any entry, not just a folder, so a plain file in the way is refused with a message
    // instead of failing in mkdir.
    if (kovima::paths::exists(subjectRelative(name)))
        return QStringLiteral("A subject called \"%1\" exists already.").arg(name);
    const QString parent = KovimaFolder().ensure(KovimaFolder::Subjects);
    const QString path = parent + u'/' + name;
    // Qt only reports true or false, so the cause is taken from errno. It is cleared first so that
    // an older error is not reported, and EACCES is given when the call set none. The other disk
    // calls below do the same.
    errno = 0;
    if (!QDir().mkdir(path))
        kovima::throwIoError(path, errno ? errno : EACCES);
    return std::nullopt;
}

std::optional<QString> renameSubject(const QString& from, const QString& to) {
    const auto dir = subjectDir(from);
    if (!dir)
        return noSubject(from);
    if (auto problem = nameProblem(to))
        return problem;
    // Without the first test, renaming "maths" to "Maths" would be refused, because the search
    // without regard to case finds the subject itself.
    if (!sameButCase(from, to) && kovima::paths::exists(subjectRelative(to)))
        return QStringLiteral("A subject called \"%1\" exists already.").arg(to);
    const QString target = QFileInfo(*dir).absolutePath() + u'/' + to;
    errno = 0;
    if (!QDir().rename(*dir, target))
        kovima::throwIoError(*dir, errno ? errno : EACCES);
    return std::nullopt;
}

std::optional<QString> deleteSubject(const QString& name) {
    const auto dir = subjectDir(name);
    if (!dir)
        return noSubject(name);
    errno = 0;
    // A failure may come after some topics are already gone, so after a throw the folder need not
    // be as it was.
    if (!QDir(*dir).removeRecursively())
        kovima::throwIoError(*dir, errno ? errno : EACCES);
    return std::nullopt;
}

std::optional<QString> createTopic(const QString& subject, const QString& name) {
    const auto dir = subjectDir(subject);
    if (!dir)
        return noSubject(subject);
    if (auto problem = nameProblem(name))
        return problem;
    if (topicExists(subject, name))
        return QStringLiteral("A topic called \"%1\" exists already.").arg(name);
    // Written directly and not through saveTopic, so a topic without records is not held up by the
    // checks made there. The test above matters because nothing later asks whether the file
    // exists.
    kovima::writeCp1252Lines(*dir + u'/' + name + TopicExtension, serialise(Topic{}));
    return std::nullopt;
}

std::optional<QString> renameTopic(const QString& subject, const QString& from, const QString& to) {
    const auto file = topicFile(subject, from);
    if (!file)
        return noTopic(from);
    if (auto problem = nameProblem(to))
        return problem;
    if (!sameButCase(from, to) && topicExists(subject, to))
        return QStringLiteral("A topic called \"%1\" exists already.").arg(to);
    // Keep the extension's own spelling.
    const QString target =
        QFileInfo(*file).absolutePath() + u'/' + to + file->right(TopicExtension.size());
    errno = 0;
    // QFile::rename does not replace an existing file; it fails, and that is thrown.
    if (!QFile::rename(*file, target))
        kovima::throwIoError(*file, errno ? errno : EACCES);
    return std::nullopt;
}

std::optional<QString> deleteTopic(const QString& subject, const QString& name) {
    const auto file = topicFile(subject, name);
    if (!file)
        return noTopic(name);
    errno = 0;
    if (!QFile::remove(*file))
        kovima::throwIoError(*file, errno ? errno : EACCES);
    return std::nullopt;
}

bool topicExists(const QString& subject, const QString& name) {
    // Any entry counts, even a folder with a topic's file name, whereas topicFile accepts only a
    // file.
    return kovima::paths::exists(topicRelative(subject, name));
}

Topic readTopic(const QString& subject, const QString& name, TopicEncoding* encoding) {
    // Any entry of that name is read, so one that is no file is named for what it is.
    const auto file = kovima::paths::resolve(topicRelative(subject, name));
    if (!file)
        kovima::throwIoError(topicRelative(subject, name), ENOENT);
    const kovima::TextLines text = kovima::readTextLines(*file, kovima::MaxTopicFileBytes);
    // Reached only after a successful read, so a throw leaves the caller's value untouched.
    if (encoding)
        *encoding = text.encoding;
    return parse(text.lines);
}

Verdict checkBytes(const QByteArray& bytes) {
    const kovima::TopicCheck check = kovima::checkTopic(bytes);
    const int count = kovima::checkedQuestionCount(check);
    Verdict v;
    switch (kovima::topicVerdict(check)) {
    case kovima::TopicVerdict::Usable:
        v.usable = true;
        v.text = QStringLiteral("Kovima can study this topic: %1 questions.").arg(count);
        if (kovima::checkFoundFontCodes(check.counters))
            v.text += QStringLiteral(" Some have their own fonts.");
        break;
    // Neither `usable` nor `corrupt` is set here. saveTopic refuses only corrupt topics, so one
    // with a single question can be saved and finished later.
    case kovima::TopicVerdict::TooFewQuestions:
        v.text = QStringLiteral("Kovima cannot study this topic yet: it needs at least 2 questions "
                                "(it has %1).")
                     .arg(count);
        break;
    case kovima::TopicVerdict::Corrupt:
        v.corrupt = true;
        v.text = QStringLiteral("Kovima would report this topic as corrupt.");
        break;
    }
    return v;
}

QString encodingNote(TopicEncoding encoding) {
    return QStringLiteral("Saved as %1.").arg(kovima::encodingWords(encoding));
}

TopicStatus topicStatus(const Topic& topic, TopicEncoding readIn) {
    TopicStatus status;
    // The same choice as saveTopic makes, so problems and verdict are judged for the encoding a
    // save would use.
    const TopicEncoding encoding = saveEncoding(topic, readIn);
    status.problems = findProblems(topic, encoding);
    // A single problem is shown in its own words, several only as a count. With none, topicBytes
    // gets `status.text` for its reason, so when it yields no bytes `good` stays false and no
    // further branch is needed.
    if (status.problems.size() == 1) {
        status.text = status.problems.front().message;
    } else if (!status.problems.empty()) {
        status.text = QStringLiteral("%1 problems keep this topic from being saved; choose one "
                                     "in the list to go to it.")
                          .arg(status.problems.size());
    } else if (const auto bytes = topicBytes(topic, &status.text, encoding)) {
        const Verdict v = checkBytes(*bytes);
        status.good = v.usable;
        status.text = v.text + u' ' + encodingNote(encoding);
    }
    return status;
}

QString refusalText(const std::vector<Problem>& problems, int shown) {
    if (problems.size() == 1)
        return problems.front().message + QStringLiteral(" Nothing was saved.");
    QStringList lines{
        QStringLiteral("%1 problems keep this topic from being saved:").arg(problems.size())};
    // With 13 problems and `shown` 10, ten messages are listed and then "... and 3 more."; with
    // exactly 10 that line is left out.
    const int listed = std::min(int(problems.size()), shown);
    for (int i = 0; i < listed; ++i)
        lines << problems[std::size_t(i)].message;
    if (listed < int(problems.size()))
        lines << QStringLiteral("... and %1 more.").arg(int(problems.size()) - listed);
    lines << QStringLiteral("Nothing was saved.");
    return lines.join(QLatin1Char('\n'));
}

SaveResult saveTopic(const QString& subject, const QString& name, const Topic& topic,
                     TopicEncoding readIn) {
    // The caller's topic stays as it is; every later step must use this copy, or the checks would
    // judge other texts than those written.
    Topic written = topic;
    normalise(written);
    // Chosen after composing, because "e" with a separate accent does not fit Windows-1252 while
    // the composed letter does.
    const TopicEncoding encoding = saveEncoding(written, readIn);
    if (auto problems = findProblems(written, encoding); !problems.empty()) {
        // Made before `problems` is moved into the result. Like the other refusals, this one hands
        // back `readIn`, as the file's encoding has not changed.
        const QString text = refusalText(problems, ListedInRefusal);
        return {false, text, std::move(problems), readIn, {}};
    }
    QString problem;
    const auto bytes = topicBytes(written, &problem, encoding);
    if (!bytes)
        return {false, problem + QStringLiteral(" Nothing was saved."), {}, readIn, {}};
    // Judges the very bytes that go to disk, not the records they came from.
    const Verdict verdict = checkBytes(*bytes);
    if (verdict.corrupt)
        return {false, verdict.text + QStringLiteral(" Nothing was saved."), {}, readIn, {}};
    const auto dir = subjectDir(subject);
    if (!dir)
        return {false, *noSubject(subject) + QStringLiteral(" Nothing was saved."), {}, readIn, {}};
    // An existing file is written under its own spelling: saving "algebra" replaces "Algebra.TXT"
    // and does not add a second file beside it.
    const QString path = topicFile(subject, name).value_or(*dir + u'/' + name + TopicExtension);
    kovima::writeFileAtomically(path, *bytes);
    SaveResult result{true, verdict.text + u' ' + encodingNote(encoding), {}, encoding, {}};
    // Only a change from Windows text to Unicode is explained. A topic already read as UTF-8 gets
    // no notice, and a new one counts as Windows text through the default of `readIn`.
    if (!kovima::isUtf8(readIn) && kovima::isUtf8(encoding)) {
        // Only what Windows-1252 cannot hold is left to name: the save found nothing else.
        const std::vector<Problem> unfit = findProblems(written, TopicEncoding::Windows1252);
        // With nothing unfit, the letters do fit Windows-1252 but their bytes would be taken for
        // UTF-8: "Ã©" is written as C3 A9, which reads as "é".
        result.becameUtf8 =
            unfit.empty()
                ? QStringLiteral("\"%1\" is saved as Unicode text: saved as Windows text, "
                                 "some of its letters would look like Unicode text to Kovima and "
                                 "be misread.")
                      .arg(name)
                : unfit.front().message +
                      QStringLiteral(" \"%1\" is saved as Unicode text instead, which Kovima "
                                     "reads as well.\n%2")
                          .arg(name, unfit.front().details);
    }
    return result;
}

std::optional<QString> findSubject(const QString& name) {
    // A name that could not be a subject is not looked up at all, so one with a slash cannot match
    // a folder elsewhere.
    if (nameProblem(name))
        return std::nullopt;
    const auto dir = subjectDir(name);
    if (!dir)
        return std::nullopt;
    // Taken from the resolved path, which gives the spelling on disk and not the one asked for.
    return QFileInfo(*dir).fileName();
}

QString topicPath(const QString& subject, const QString& name) {
    return kovima::paths::actual(topicRelative(subject, name));
}

CombinedSave saveCombinedTopic(const QString& name, const Topic& topic) {
    // saveTopic does not test the name, so it has to be done here, and before a folder is created
    // for it.
    if (const auto problem = nameProblem(name))
        return {false, {}, *problem, {}};
    const QString subject = findSubject(CombinedSubject).value_or(CombinedSubject);
    // `subject` is either the spelling found or the constant, so this second search fails only
    // when the folder is missing.
    if (!findSubject(subject)) {
        if (const auto refused = createSubject(subject))
            return {false, subject, *refused, {}};
    }
    // saveTopic would write over an existing file; this test is what keeps an earlier combined
    // topic.
    if (topicExists(subject, name))
        return {
            false,
            subject,
            QStringLiteral("A topic called \"%1\" exists already in \"%2\".").arg(name, subject),
            {}};
    // A refusal at this point leaves the subject folder in place, even one created just above.
    const SaveResult result = saveTopic(subject, name, topic);
    return {result.saved, subject, result.message, result.becameUtf8};
}

} // namespace quillo
