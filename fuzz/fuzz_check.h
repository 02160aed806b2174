#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

// A property that must hold for every input: when it does not, the input is a
// finding, so the target stops the run the way a crash would.
#define FUZZ_CHECK(cond, what)                                                             \
  do {                                                                                     \
    if (!(cond)) {                                                                         \
      std::fprintf(stderr, "%s:%d: property failed: %s (%s)\n", __FILE__, __LINE__, #cond, \
                   QString(what).toUtf8().constData());                                    \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)
