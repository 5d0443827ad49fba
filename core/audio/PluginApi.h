#ifndef ZELMAR_PLUGIN_API_H
#define ZELMAR_PLUGIN_API_H

/* The program's plug-in interface: shared objects in the program folder's "plugins" folder.
 *
 * A plug-in exports one function, named by ZELMAR_PLUGIN_ENTRY, that returns a pointer to a static description:
 * its interface version, its kind, its name and description, and the operations of its kind. Calling the entry
 * point must do nothing else, so the program can list plug-ins (names and descriptions) without starting any of
 * them. A file whose entry point is missing or whose version differs is listed as unusable and never used.
 *
 * DSP plug-ins hear one player's output after its volume (every stream of the player summed), as interleaved float
 * stereo. Visualisations draw one frame at a time into 32-bit pixels (0xffRRGGBB) from the player's spectrum and
 * wave data. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZELMAR_PLUGIN_VERSION 1u
/* The Qt property (a text) of a DSP instance's parent window that names its player as the operator knows it
 * ("Channel 2", "Pre-listen"); the window name in `instance` is the program's own. */
#define ZELMAR_PLAYER_NAME_PROPERTY "zelmarPlayerName"
#define ZELMAR_PLUGIN_ENTRY "zelmar_plugin_v1"

enum zelmar_plugin_kind {
    ZELMAR_PLUGIN_DSP = 1,
    ZELMAR_PLUGIN_VIS = 2
};

/* What the program offers a plug-in. */
typedef struct zelmar_plugin_host {
    uint32_t version; /* ZELMAR_PLUGIN_VERSION */
    /* Reads a value of an INI file (the program's rules: names without regard to case, values verbatim) into `out`
     * (zero-terminated, cut to `size`); returns the value's full length in bytes. */
    uint32_t (*ini_read)(const char* file, const char* section, const char* key, const char* fallback, char* out,
                         uint32_t size);
    /* Writes a value and saves the file atomically, with the permissions the file had; 0 when the file could not
     * be saved. The value is kept all the same: reads see it, and it is saved with the file's next save or at the
     * program's end. */
    int (*ini_write)(const char* file, const char* section, const char* key, const char* value);
    /* A developer diagnostic line (never shown to the operator). Secrets must never be passed here. */
    void (*log)(const char* text);
    /* Tells the operator, in a box over `parent` (a QWidget* of the program's own Qt, or null) and in the program's
     * language, that the values written to `file` could not be saved, and why, and that the program keeps them. */
    void (*report_unsaved)(const char* file, void* parent);

    /* ---- Later additions: a plug-in built before them never reads them. ---- */
    /* Writes a line of news (`failure` 0) or of a fault (1) to the program's activity log, which the operator reads:
     * what changed, in a few words, naming the player. The text is written as one line. Secrets must never be passed
     * here. Any thread; it returns at once. */
    void (*activity_log)(int failure, const char* text);
} zelmar_plugin_host;

/* A DSP instance's state as its status line tells it. */
enum zelmar_dsp_state {
    ZELMAR_DSP_IDLE = 0,       /* not started or stopped */
    ZELMAR_DSP_CONNECTING = 1, /* connecting, or waiting to connect again */
    ZELMAR_DSP_RUNNING = 2,    /* connected and sending */
    ZELMAR_DSP_FAILED = 3      /* the last attempt failed; it tries again */
};

/* One visualisation frame's data. */
typedef struct zelmar_vis_frame {
    const float* fft;     /* magnitudes of a 1024-sample FFT; a full-scale sine gives about 0.5 */
    uint32_t fft_bins;    /* 512 */
    const float* wave;    /* interleaved stereo, -1..1 */
    uint32_t wave_frames; /* 512 */
    int fft_sensitivity;  /* 1..10 */
    int fft_zoom;         /* 0..3 */
    int wave_zoom;        /* 0..4 */
} zelmar_vis_frame;

typedef struct zelmar_plugin {
    uint32_t version; /* ZELMAR_PLUGIN_VERSION */
    uint32_t size;    /* sizeof(zelmar_plugin) as the plug-in was built */
    uint32_t kind;    /* zelmar_plugin_kind */
    const char* name;
    const char* description;

    /* ---- DSP plug-ins. Every call on the main thread except dsp_process. ---- */
    /* A new instance. `settings_file` is the INI file it keeps its settings in, `instance` the section of this
     * instance (the player's window name), `parent` the player's window (a QWidget* of the program's own Qt), whose
     * property ZELMAR_PLAYER_NAME_PROPERTY names the player as the operator knows it. */
    void* (*dsp_create)(const zelmar_plugin_host* host, const char* settings_file, const char* instance, void* parent);
    /* Starts (or starts again) the instance; 0 on failure. */
    int (*dsp_start)(void* instance);
    /* The title of the item that starts now. */
    void (*dsp_set_title)(void* instance, const char* title);
    /* A block of the player's output. Thread: an audio mixer thread; it must not block, lock or allocate. */
    void (*dsp_process)(void* instance, const float* stereo, uint32_t frames, uint32_t rate);
    /* The instance's state (zelmar_dsp_state) and its status line, zero-terminated into `text`. */
    int (*dsp_status)(void* instance, char* text, uint32_t size);
    /* Opens the instance's settings dialog. */
    void (*dsp_configure)(void* instance);
    /* Stops and frees the instance. */
    void (*dsp_destroy)(void* instance);

    /* ---- Visualisations. Every call on the main thread. ---- */
    /* A new visualisation of the given size; `config_file` is the visualisations' shared settings file. */
    void* (*vis_create)(const zelmar_plugin_host* host, const char* config_file, uint32_t width, uint32_t height);
    /* Draws one frame into `pixels` (rows of `stride` bytes). */
    void (*vis_render)(void* instance, const zelmar_vis_frame* frame, uint32_t* pixels, uint32_t width, uint32_t height,
                       uint32_t stride);
    void (*vis_clicked)(void* instance, int x, int y);
    void (*vis_resize)(void* instance, uint32_t width, uint32_t height);
    void (*vis_destroy)(void* instance);

    /* ---- Later additions: the program calls them only when `size` holds them. ---- */
    /* DSP: whether the instance's player has something on air (one of its streams plays, or waits for its data) or
     * not (stopped, paused, between items). Told on the main thread when it changes; until it is told, the player is
     * taken for having nothing on air. Sound that stops coming for a moment while the player is on air is a stall,
     * not an end. */
    void (*dsp_set_on_air)(void* instance, int on_air);
} zelmar_plugin;

typedef const zelmar_plugin* (*zelmar_plugin_entry)(void);

#ifdef __cplusplus
}
#endif

#endif
