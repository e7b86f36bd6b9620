// The subject and topic lists: what the folders hold, in the catalogue's order.
#include "session/catalogue.h"

#include "base/kovima_folder.h"
#include "content/catalogue_listing.h"

#include <algorithm>

namespace kovima {

TopicRef Catalogue::chosen() const {
    if (dueChosen())
        return TopicRef::due(topic());
    return TopicRef::ofSubject(subject(), topic());
}

void Catalogue::listSubjects() {
    m_subjects = subjectNames(listFolder(KovimaFolder::relative(KovimaFolder::Subjects), false));
    // An empty folder leaves -1, the mark for nothing chosen, which subject() turns into an empty
    // name.
    m_subject = m_subjects.isEmpty() ? -1 : 0;
    // The new list holds real subjects only, so the flag has to fall with it; listDue(true) puts
    // the entry back.
    m_dueListed = false;
    clearTopics();
}

void Catalogue::listDue(bool due) {
    // While the entry is listed it counts in the size, so a real subject is there only from two
    // names on.
    const bool listed = due && (m_dueListed ? m_subjects.size() > 1 : !m_subjects.isEmpty());
    if (listed == m_dueListed)
        return;
    if (listed) {
        m_subjects.prepend(DueSubjectName);
        ++m_subject;
    } else {
        m_subjects.removeFirst();
        // The chosen subject moves up with the list: 3 becomes 2. If the due entry itself was
        // chosen, 0 - 1 is raised to 0, the first real subject.
        m_subject = std::max(m_subjects.isEmpty() ? -1 : 0, m_subject - 1);
    }
    m_dueListed = listed;
}

void Catalogue::chooseSubject(int index) {
    if (index >= 0 && index < m_subjects.size())
        m_subject = index;
    clearTopics();
}

void Catalogue::listTopics(const QStringList& dueTopics) {
    clearTopics();
    if (m_subject < 0)
        return;
    m_topics = dueChosen() ? dueTopics
                           : topicNames(listFolder(KovimaFolder::subjectRelative(subject()), true));
    m_topic = m_topics.isEmpty() ? -1 : 0;
}

void Catalogue::chooseTopic(int index) {
    if (index >= 0 && index < m_topics.size())
        m_topic = index;
}

void Catalogue::chooseTopicNamed(const QString& name) {
    const auto found = m_topics.indexOf(name);
    m_topic = found >= 0 ? int(found) : m_topics.isEmpty() ? -1 : 0;
}

void Catalogue::clearTopics() {
    m_topics.clear();
    m_topic = -1;
}

} // namespace kovima
