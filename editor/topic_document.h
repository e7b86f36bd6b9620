// The topic open in Quillo: its records, where it is saved, its undo history and its rules.
#pragma once

#include "editor/topic_model.h"
#include "editor/topic_store.h"

#include <QList>
#include <QObject>

class QUndoStack;

namespace quillo {

// What a change of the document asks its window to draw again.
enum class TopicChange {
    Topic,  // everything: another topic, a new order of records, or an undo or redo
    Record, // the texts of one record (the boxes show them already)
    Texts,  // the texts of every record, in place (composed for a save); the same row chosen
    State,  // only the name, the saved state or the verdict
};

// The open topic and every edit of it. Each edit is one step of its undo history (typing in one
// box of one record is one step however many keys); the document says what changed through
// `changed`, and its window draws that. Nothing here knows a widget.
class TopicDocument : public QObject {
    Q_OBJECT
  public:
    explicit TopicDocument(QObject* parent = nullptr);
    ~TopicDocument() override;

    bool isOpen() const { return m_open; }
    const QString& subject() const { return m_subject; }
    const QString& name() const { return m_name; }
    const Topic& topic() const { return m_topic; }
    int count() const { return int(m_topic.records.size()); }
    bool hasRecord(int row) const { return row >= 0 && row < count(); }
    TopicEncoding encoding() const { return m_encoding; }
    // Not (or not any more) the content of its file.
    bool isModified() const { return m_modified; }
    // The verdict on the topic as edited and what keeps it from being saved.
    TopicStatus status() const;

    // Opens the topic's file (throws kovima::IoError when it cannot be read).
    void open(const QString& subject, const QString& name);
    // Opens a topic that is no file's content (an import to be mended): it counts as changed
    // until it is saved, whatever is undone.
    void openUnsaved(const QString& subject, const QString& name, Topic topic);
    void close();
    // The file or its subject was renamed.
    void setSubject(const QString& subject);
    void setName(const QString& name);

    // The edits; `current` is the row chosen before, which an undo chooses again. Each returns
    // the row to choose after it (-1: none), or nothing changed when it cannot be done.
    // A new record after `current`, labelled with the next number; -1 when the topic is full.
    int addRecord(int current);
    int removeRecords(QList<int> rows, int current);
    int moveRecord(int row, int by); // -1 when it cannot move that way
    void renumber(int current);
    // A record as edited in its boxes. Typing in one box (label, question or answer) of one
    // record in a row is one step; a media or font choice is a step of its own.
    void editRecord(int row, const Record& record);

    void undo();
    void redo();

    // Composes the texts, saves through the topic store and, when saved, marks the file's
    // content as unchanged. A refusal leaves everything as it was.
    SaveResult save();

  signals:
    // `row` is the record to choose after a Topic change (-1: none), the record edited after a
    // Record change.
    void changed(quillo::TopicChange what, int row);

  private:
    friend class TopicEdit;
    void push(Topic before, int rowBefore, int rowAfter, int mergeId = -1);
    // Puts back a topic an undo or redo left.
    void restore(const Topic& topic, int row);
    void start(const QString& subject, const QString& name, Topic topic, TopicEncoding encoding,
               bool unsaved);
    void updateModified();

    Topic m_topic;
    TopicEncoding m_encoding = TopicEncoding::Windows1252;
    QString m_subject;
    QString m_name;
    bool m_open = false;
    bool m_modified = false;
    bool m_cleanIsFile = true; // the history's clean state is the file's content
    QUndoStack* m_undo = nullptr;
};

} // namespace quillo

Q_DECLARE_METATYPE(quillo::TopicChange)
