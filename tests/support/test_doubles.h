#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/shell.h"

namespace kumipo::platform {

// Dialogs that answer from a script and record every box shown. Installs
// itself while alive.
class ScriptedDialogs final : public Dialogs {
 public:
  enum class Kind { Message, Confirm, Error, OpenPicture, OpenFile, SaveFile, Choose };
  struct Shown {
    Kind kind;
    QString text;
  };

  ScriptedDialogs() { setDialogs(this); }
  ~ScriptedDialogs() override { setDialogs(nullptr); }
  ScriptedDialogs(const ScriptedDialogs&) = delete;
  ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

  void showMessage(const QString& text) override { shown.push_back({Kind::Message, text}); }
  bool confirm(const QString& text) override {
    shown.push_back({Kind::Confirm, text});
    if (confirmAnswers.empty()) return false;
    const bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
  }
  void showError(const QString& text) override { shown.push_back({Kind::Error, text}); }
  QString openPictureFile(const QString& nameFilter) override {
    shown.push_back({Kind::OpenPicture, nameFilter});
    if (pictureAnswers.empty()) return {};
    const QString a = pictureAnswers.front();
    pictureAnswers.pop_front();
    return a;
  }

  QString openFile(const QString& caption, const QString& nameFilter) override {
    shown.push_back({Kind::OpenFile, caption + u'|' + nameFilter});
    return nextFile();
  }
  QString saveFile(const QString& caption, const QString& nameFilter, const QString& suggestedName) override {
    shown.push_back({Kind::SaveFile, caption + u'|' + nameFilter + u'|' + suggestedName});
    return nextFile();
  }
  int choose(const QString& text, const QStringList& buttons) override {
    shown.push_back({Kind::Choose, text + u'|' + buttons.join(u'|')});
    if (chooseAnswers.empty()) return -1;
    const int a = chooseAnswers.front();
    chooseAnswers.pop_front();
    return a;
  }

  // Texts shown of one kind, in order.
  QStringList texts(Kind kind) const {
    QStringList out;
    for (const auto& s : shown)
      if (s.kind == kind) out << s.text;
    return out;
  }
  QStringList messages() const { return texts(Kind::Message); }
  QStringList errors() const { return texts(Kind::Error); }
  void clear() { shown.clear(); }

  std::vector<Shown> shown;
  std::deque<bool> confirmAnswers;     // Yes = true; No when the script runs out
  std::deque<QString> pictureAnswers;  // cancelled when the script runs out
  std::deque<QString> fileAnswers;     // open and save dialogs; cancelled when the script runs out
  std::deque<int> chooseAnswers;       // button index; closed (-1) when the script runs out

 private:
  QString nextFile() {
    if (fileAnswers.empty()) return {};
    const QString a = fileAnswers.front();
    fileAnswers.pop_front();
    return a;
  }
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(double value) : value(value) { setClock(this); }
  ~FixedClock() override { setClock(nullptr); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;
  double now() override { return value; }
  double value;
};

class RecordingShell final : public Shell {
 public:
  RecordingShell() { setShell(this); }
  ~RecordingShell() override { setShell(nullptr); }
  RecordingShell(const RecordingShell&) = delete;
  RecordingShell& operator=(const RecordingShell&) = delete;
  void open(const QString& path) override { opened << path; }
  QStringList opened;
};

}  // namespace kumipo::platform
