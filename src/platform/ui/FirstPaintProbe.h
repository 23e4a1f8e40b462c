#pragma once

class QApplication;

namespace ui {

// A hook for the start-up benchmark (bench/), inert unless the environment names BRISVANE_BENCH_PAINT_FD,
// an open file descriptor. Then the first dialog's first paint, once flushed to its window, writes one byte
// to that descriptor and closes the dialog as Esc would, so the run ends the way a user who cancels ends it.
void installFirstPaintProbe(QApplication& app);

} // namespace ui
