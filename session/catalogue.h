// The subject and topic lists the learner chooses from: the subjects of the subjects folder, DUE
// FOR REVIEW first while cards are due, and the topics of the chosen subject.
#pragma once

#include "session/review_keeper.h"

#include <QString>
#include <QStringList>

namespace kovima {

// The topic a session is started on: a topic file of a subject, or a due list of DUE FOR REVIEW.
// The kind is a fact of its own, so a real subject folder of that name is a subject like any.
struct TopicRef {
    enum class Kind { Subject, Due };
    Kind kind = Kind::Subject;
    QString subject; // the subject's name as listed (DueSubjectName for a due list)
    QString topic;
    bool isDue() const { return kind == Kind::Due; }
    static TopicRef ofSubject(QString subject, QString topic) {
        return {Kind::Subject, std::move(subject), std::move(topic)};
    }
    static TopicRef due(QString list) { return {Kind::Due, DueSubjectName, std::move(list)}; }
    bool operator==(const TopicRef&) const = default;
};

class Catalogue {
  public:
    // The subject list as shown, the due entry first while it is listed.
    const QStringList& subjects() const { return m_subjects; }
    const QStringList& topics() const { return m_topics; }
    int subjectIndex() const { return m_subject; }
    int topicIndex() const { return m_topic; }
    bool dueListed() const { return m_dueListed; }
    // The due entry is the chosen subject (told by its place, never by its name).
    bool dueChosen() const { return m_dueListed && m_subject == 0; }
    QString subject() const { return m_subject >= 0 ? m_subjects[m_subject] : QString(); }
    QString topic() const { return m_topic >= 0 ? m_topics[m_topic] : QString(); }
    TopicRef chosen() const;

    // The subjects folder listed again, its first subject chosen; no topics listed yet.
    void listSubjects();
    // The due entry listed first, or taken out, the chosen subject kept. Due cards are found in
    // real topics only, so the entry comes only with a real subject to stand after.
    void listDue(bool due);
    // A subject chosen from the list: its topics are listed by listTopics.
    void chooseSubject(int index);
    // The chosen subject's topics (the due lists' names for the due entry), the first chosen.
    void listTopics(const QStringList& dueTopics);
    void chooseTopic(int index);
    // The topic of that name chosen, or the first when there is none.
    void chooseTopicNamed(const QString& name);
    void clearTopics();

  private:
    QStringList m_subjects;
    QStringList m_topics;
    int m_subject = -1;
    int m_topic = -1;
    bool m_dueListed = false;
};

} // namespace kovima
