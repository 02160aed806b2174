#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace kumipo::platform {

// Raised by stopProgram after its message has been shown: it unwinds the running
// handler so that nothing further of it runs, and the boundary ends the program.
class FatalStop {
 public:
  explicit FatalStop(int code) : code(code) {}
  int code;
};

// Shows message, "\r\n" and "forced termination" in a plain box, then ends
// the program with code: nothing further of the caller runs and nothing is written.
[[noreturn]] void stopProgram(const QString& message, int code);

// Runs one event's work. An exception ends that work: a FatalStop ends the
// program, any other failure is shown in the standard error box with its own
// text, and the program carries on with the next event. Returns true when the
// work ran to its end.
bool runGuarded(const std::function<void()>& work);

// Connects a user-action signal to work that runs inside the boundary.
template <typename Sender, typename Signal>
QMetaObject::Connection connectGuarded(Sender* sender, Signal signal, QObject* context, std::function<void()> work) {
  return QObject::connect(sender, signal, context, [work = std::move(work)] { runGuarded(work); });
}

// Program end requested by a fatal stop. The real program quits its event
// loop (or never enters it); tests read the flag.
bool exitRequested();
int exitCode();
void requestExit(int code);
void resetExitRequest();

}  // namespace kumipo::platform
