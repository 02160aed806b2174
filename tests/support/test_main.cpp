#include <gmock/gmock.h>

#include <QApplication>

// Every test binary runs with a QApplication so widget and image code works;
// the offscreen platform is forced when no platform was chosen.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
