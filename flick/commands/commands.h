/*
 * commands.h - what the user asks of the viewer: the key table, the
 * mouse's clicks, the questions asked on the foot strip and answered in
 * the terminal, the saves, the statistics, the frequency analysis, the
 * live re-read, the pictures written to files and the session file.
 *
 * The commands work on the records their owner (the frame) hands them in
 * one Viewer: the run, the view, the picture's points, the reader's and
 * the prewhitening's state, the table of minima, the periodogram, the
 * window's canvas and the terminal.
 */
#ifndef FLICK_COMMANDS_H
#define FLICK_COMMANDS_H

#include "picture.h"
#include "run.h"
#include "session/session.h"
#include "view.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/* The user's terminal as the run's Log: standard output and error, each
 * text flushed as it is written. */
struct TerminalLog : Log {
    void say(const std::string &text) override;
    void warn(const std::string &text) override;
};

/* The terminal as the commands speak to it: every text goes on to the
 * terminal, and the last line said or warned is kept, so that a key's
 * result or refusal can also stand on the foot strip. */
struct EchoLog : Log {
    explicit EchoLog(Log &to_) : to(to_) {}
    void say(const std::string &text) override;
    void warn(const std::string &text) override;
    Log &to;
    std::string last;               /* last non-blank line, no line feed */
};

/* What a picture written to a file is: its size in pixels (points for
 * PDF), the file's name (a name ending in .pdf or .svg, any case, makes
 * that format, any other PNG) and the background. */
struct ImageRequest {
    unsigned width = 0, height = 0;
    std::string name;
    bool light = false;
};
/* Makes an image canvas for a picture written to a file. */
using ImageMaker = std::function<std::unique_ptr<ImageCanvas>(const ImageRequest &req)>;

/* The session file of the data (session/session.h), kept as the work
 * goes (keep.cpp).  The frame owns one and hands it to the Viewer. */
struct SessionKeep {
    std::string path;               /* the session file; "" none kept */
    bool writes = false;            /* false: never written in this run */
    std::string extra = "{}";       /* its keys this version does not know */
    std::string written;            /* its text as last read or written */
    bool failing = false;           /* the last write failed (said once) */
    bool view = false;              /* a view was restored from it */
    session::View painted;          /* the painted picture's view as read,
                                       kept by a run of the classic one */
};

/* How the session is opened: the viewer's switches. */
struct SessionStart {
    const char *path = nullptr;     /* -session FILE; nullptr: beside the data */
    bool fresh = false;             /* -fresh: the old file kept as a backup */
    bool writes = true;             /* false: read only (-png) */
    long interval = 0;              /* -interval, s, over the session's; 0 none */
};

struct Viewer {
    Viewer(DATA &d_, BC &bc_, PLOT &pl_, ReadState &rs_, Prewhitening &pw_, MinimaTable &mt_,
           Periodogram &pg_, Canvas &screen_, Log &log_)
        : d(d_), bc(bc_), pl(pl_), rs(rs_), pw(pw_), mt(mt_), pg(pg_), screen(screen_),
          log(log_)
    {
    }
    Viewer(const Viewer &) = delete;
    Viewer &operator=(const Viewer &) = delete;
    DATA &d;                        /* the run */
    BC &bc;                         /* the view */
    PLOT &pl;                       /* the picture's points */
    ReadState &rs;                  /* what the reader saw of the file */
    Prewhitening &pw;               /* the frequency analysis */
    MinimaTable &mt;                /* the times of minimum measured */
    Periodogram &pg;                /* the last BLS or PDM periodogram */
    Canvas &screen;                 /* the window */
    EchoLog log;                    /* the terminal */
    const char *file = " ";         /* the data file (-f) */
    ImageMaker make_image;          /* for Control p and -png */
    int AppDone = 0;                /* 1 once Quit was asked for */
    std::string foot;               /* text on the foot strip */
    std::string head;               /* text on the head strip */
    long foot_writes = 0;           /* messages written to it so far */
    HelpRows help;                  /* the key table's rows */
    SessionKeep *keep = nullptr;    /* the session file (the frame's);
                                       nullptr: none */

    Scene scene() { return Scene{d, bc, pl, screen, &help}; }
};

/* speak.cpp: how the viewer speaks to the user
 *   mesg(v, s)       a report on the foot strip
 *   tell(v, s)       a refusal or result: on the foot strip and the
 *                    terminal
 *   interact(v, s)   a question on the foot strip (answered in the
 *                    terminal)
 *   answered(v)      the question leaves the foot strip
 *   status(v, s)     the head strip: the data file's name, then s
 *   qaction(v)       Quit: the main loop ends after its current pass */
void mesg(Viewer &v, const char *message);
void tell(Viewer &v, const char *message);
void interact(Viewer &v, const char *message);
void answered(Viewer &v);
void status(Viewer &v, const char *message);
int qaction(Viewer &v);

/* dialogue.cpp: the one way to ask a question.  The question goes on the
 * foot strip and the answer is read from standard input; several answers
 * may stand on one line while one dialogue lasts, and end_dialogue drops
 * the rest of the line and clears the question.
 *   read_word(word, keep)   one blank-delimited word, keeping only the
 *                           first keep + 1 characters (an overlong word is
 *                           still recognised); false at end of input
 *   ask_word(v, q, keep, word)   q asked, then read_word; false at end of
 *                           input (the input's end-of-file flag cleared)
 *   ask_char(v, q)          q asked, then one character (EOF at end)
 *   ask_numbers(v, q, x, n) q asked, then n numbers; false (the rest of
 *                           the line dropped) unless all n are read */
bool read_word(std::string &word, std::size_t keep);
void end_dialogue(Viewer &v);
bool ask_word(Viewer &v, const char *question, std::size_t keep, std::string &word);
int ask_char(Viewer &v, const char *question);
bool ask_numbers(Viewer &v, const char *question, double *x, int n);

/* save.cpp: the one atomic save.  save_file asks for a file name with
 * `question` (again, with the reason, while the name cannot be written;
 * names longer than MSGLEN - 1 characters are refused), writes the file
 * with `write` and reports.  A regular file is replaced only by a
 * complete new file (written next to it and renamed over it); a device or
 * a FIFO is written directly.  Success is reported by `done` (given the
 * name and the lines written); a failure on the foot strip and standard
 * error ("Save to NAME failed: why"), an existing file being left as it
 * was.  End of input abandons the save.  Returns true when saved. */
/* Writes a file and counts its lines; false on a failed write (errno
 * says why). */
using Writer = std::function<bool(std::FILE *out, long &lines)>;
struct SaveJob {
    const char *question;           /* e.g. "Output filename = " */
    bool echo = false;              /* the name accepted, on standard output */
    Writer write;
    /* the report of a save that worked */
    std::function<void(const std::string &name, long lines)> done;
    /* told the name, once it is accepted, before the write (optional) */
    std::function<void(const std::string &name)> named;
};
bool save_file(Viewer &v, const SaveJob &job);
/* The same save without a question: `name` written by `write`; false
 * with the reason. */
bool save_atomic(const std::string &name, const Writer &write, long &lines, std::string &why);
/* The report of a save that worked: "Saved N lines to NAME". */
void say_saved(Viewer &v, const std::string &name, long lines);
/* A table of `lines` lines, `text`, saved by save_file with the
 * question; the terminal is told "WHAT saved to NAME" and the foot strip
 * say_saved's report. */
bool save_text(Viewer &v, const char *question, const std::string &text, long lines,
               const char *what);

/* cursor.cpp: the cursor and the selection
 *   move_cursor(v, x)   the cursor by x samples (0: only the cursor and
 *                       its readout again); refused outside the view,
 *                       beyond the last sample or with no curve selected
 *   chk_crv_sel(v, c)   selects curve c and shows its cursor and readout;
 *                       a curve that does not exist is refused with a
 *                       message
 *   click_at(v, x, y)   button 1: with a curve selected, the cursor to
 *                       the sample of column x; with none, the curve
 *                       nearest to (x, y) selected
 *   renew_readout(v)    the readout on the foot strip made true again
 *                       after a change of the view or the data, or taken
 *                       off when no cursor is shown */
int move_cursor(Viewer &v, int x);
/* A text that is the cursor readout (it stays on the strip). */
bool is_readout(const std::string &text);
void chk_crv_sel(Viewer &v, int new_select);
int click_at(Viewer &v, int x, int y);
void renew_readout(Viewer &v);

/* modes.cpp: RAW, REDUCED or TRANSFORMED made current; 1 when the picture
 * changes */
int mode_select(Viewer &v, int mode);
/* "raw", "reduced", "transformed": the mode; -1 for another name */
int mode_number(const char *name);

/* reduction.cpp: the reduction and spectrum keys */
int add_sky(Viewer &v);
int subtract_sky(Viewer &v);
int divide(Viewer &v);
int restore_curve(Viewer &v);
int ask_dft(Viewer &v);

/* freqkeys.cpp: the frequency keys n z g w t; -1 for another code */
int freq_key(Viewer &v, long code);

/* timingkeys.cpp: the timing and period-search keys e, Shift e, Shift t
 * and v; -1 for another code */
int timing_key(Viewer &v, long code);

/* stats.cpp: scatter between mark and cursor, and the curves saved */
double rms(Viewer &v);
int save_data(Viewer &v);

/* pictures.cpp: the painted picture's keys, and pictures as files */
int toggle_time_axis(Viewer &v);
int toggle_magnitudes(Viewer &v);
int toggle_bad_marks(Viewer &v);
int ask_fold_bins(Viewer &v);
int show_help(Viewer &v);
int hide_help(Viewer &v);
int toggle_axes(Viewer &v);
int toggle_bands(Viewer &v);
int fold_view(Viewer &v);
int png_export(Viewer &v);
/* Without any window: v.screen is an image of the size wanted.  Loads
 * v.file, restores its session as `how` says (with v.keep), shows `mode`
 * (-1: the session's, else RAW; the spectra of every curve computed for
 * TRANSFORMED given), paints the session's view or else the first view
 * and saves it to `path` (PNG, or PDF or SVG by its name: v.make_image).
 * Returns the exit status: 0 written, 1 when the file, the picture or the
 * save failed (said on standard error). */
int render_png(Viewer &v, ImageCanvas &image, const char *path, int mode,
               const SessionStart &how);

/* live.cpp: the load and the live re-read
 *   load_file(v, fatal)   Loaddata, then the view and the picture of a
 *                         fresh load; false with the fatal text
 *   reread_file(v)        re-reads v.file; the cursor and mark kept within
 *                         the samples, a failure said on the foot strip
 *   reread_and_redraw(v)  reread_file, then redraws as the display mode
 *                         and the freeze flag ask */
bool load_file(Viewer &v, std::string &fatal);
Change reread_file(Viewer &v);
void reread_and_redraw(Viewer &v);

/* sessions.cpp: the records and a session
 *   session_of(v)          the run's, the view's and the analysis's state
 *                          as a session (no unknown keys)
 *   restore_session(v, s)  s put into the records of a fresh load: the
 *                          deletions by time, the sky and the divisions at
 *                          their levels, the frequencies, the spectra, the
 *                          phase diagram, the display mode and the view,
 *                          the re-read interval; returns what it did, and
 *                          notes on what it could not do */
struct Restored {
    std::string summary;            /* "12 deletions, curve 0 divided by 1+2, ..." */
    std::vector<std::string> notes;
};
session::Session session_of(const Viewer &v);
Restored restore_session(Viewer &v, const session::Session &s);

/* keep.cpp: the session file as the work goes
 *   open_session(v, how)   after the load: the session file found (or
 *                          named, or moved aside for a fresh start) and
 *                          restored, which the foot strip and the
 *                          terminal say; a file refused (malformed, of a
 *                          newer version) is said, left as it is and not
 *                          written in this run, which starts fresh; then
 *                          how.interval set.  Nothing is written until
 *                          the next change
 *   keep_session(v)        after a change: the session written atomically
 *                          when it differs from the file; a failed write
 *                          said once on the strip and the terminal, and
 *                          again once it works */
void open_session(Viewer &v, const SessionStart &how);
void keep_session(Viewer &v);

/* keys.cpp: the command table, given a key code (keysym | modifiers <<
 * 16, Shift 1, Control 4); non-zero: the caller redraws (ReDraw) */
int gcommand(Viewer &v, long code);

/* One entry of the key table: the codes first..last (last 0: first only)
 * run `run`.  `keys` and `does` make a row of the help and of the README's
 * table; an entry with null keys belongs to the row above it. */
struct KeyBinding {
    long first;
    long last;
    int (*run)(Viewer &v, long code);
    const char *keys;
    const char *does;
};
extern const KeyBinding key_table[];
extern const int N_key_table;

/* keyhelp.cpp: the key table as text */
HelpRows key_rows(void);
std::string key_markdown(void);

#endif
