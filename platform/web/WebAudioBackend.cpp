/*
 * Plays sound cues in two halves: the EM_JS functions run in the page and keep their state in
 * Module.deepnibAudio, while the C++ class maps clip paths to ids and loop keys to the one cue
 * loop. A cue goes through Clip, which reads the file and starts its decoding on first use, and
 * then to the page by id. Decoding ends later, so a loop slot records what is wanted, and startAll
 * tries again after each decode and each change of the context's state. Open has to succeed before
 * any cue reaches the page, which open_ guards.
 */
#include "platform/web/WebAudioBackend.h"

#include <emscripten.h>

#include "platform/Log.h"
#include "platform/TextFile.h"

// The page's side: one audio context, decoded clips by id, and the loop wanted and the loop playing. A loop
// asked for before its clip is decoded, or before the first touch lets the context run, starts then.
EM_JS(int, dn_audio_open, (), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var audio = {context : new Context(), buffers : {}, slots : {loop : {}, music : {}}, paused : false};
    Module.deepnibAudio = audio;
    audio.play = function(buffer, volume, loop) {
        // A Web Audio source node can be started only once, so each sound gets its own source and
        // gain; that also lets one-shots overlap.
        var source = audio.context.createBufferSource();
        var gain = audio.context.createGain();
        source.buffer = buffer;
        source.loop = loop;
        gain.gain.value = volume;
        source.connect(gain).connect(audio.context.destination);
        source.start();
        // Loops keep this pair to change the volume or stop later; one-shots ignore it and simply
        // play out.
        return {source : source, gain : gain};
    };
    // A slot (the cues' loop, or the music) plays what it was last asked for, once it can.
    audio.start = function(slot) {
        var want = slot.wanted;
        // Nothing is lost by returning here, because slot.wanted stays set and startAll calls
        // again once the clip is decoded or the context runs.
        if (!want || audio.context.state != "running" || !audio.buffers[want.id]) return;
        // Asking for the clip that already plays only sets its volume, so the loop does not jump
        // back to its beginning. This also makes repeated startAll calls harmless to a running
        // loop.
        if (slot.playing && slot.playing.id == want.id) {
            slot.playing.gain.gain.value = want.volume;
            return;
        }
        // A different clip replaces the old one at once, without the fade that audio.stop gives.
        if (slot.playing) slot.playing.source.stop();
        slot.playing = audio.play(audio.buffers[want.id], want.volume, true);
        slot.playing.id = want.id;
    };
    audio.startAll = function() {
        audio.start(audio.slots.loop);
        audio.start(audio.slots.music);
    };
    // A fade over `fade` seconds, so the loop ends without a click: the gain's fall has a fifth of it as its
    // time constant, so it is below 1 % when the source stops.
    audio.stop = function(slot, fade) {
        // Cleared even when nothing plays yet, or a loop stopped while its clip was still decoding
        // would start afterwards.
        slot.wanted = null;
        if (!slot.playing) return;
        var now = audio.context.currentTime;
        slot.playing.gain.gain.setTargetAtTime(0, now, fade / 5);
        slot.playing.source.stop(now + fade);
        // The slot is free at once although the old source sounds until its fade ends, so a loop
        // started meanwhile gets a new source beside it.
        slot.playing = null;
    };
    var resume = function() {
        // The paused check keeps a touch or key from waking a context that SetPaused holds
        // suspended.
        if (!audio.paused && audio.context.state == "suspended") audio.context.resume();
    };
    [ "pointerdown", "touchstart", "touchend", "mousedown", "keydown" ].forEach(
        function(type) { window.addEventListener(type, resume, {capture : true}); });
    audio.context.onstatechange = audio.startAll;
    return 1;
});

EM_JS(void, dn_audio_close, (), {
    var audio = Module.deepnibAudio;
    audio.stop(audio.slots.loop, 0);
    audio.stop(audio.slots.music, 0);
    audio.context.close();
    Module.deepnibAudio = null;
});

EM_JS(void, dn_audio_pause, (int paused), {
    var audio = Module.deepnibAudio;
    audio.paused = paused != 0;
    if (audio.paused)
        audio.context.suspend();
    else
        audio.context.resume();
});

// The slice copies the bytes out of the program's memory, and the path is read before the promise
// is made: both pointers belong to the caller and may be gone when decoding ends.
EM_JS(void, dn_audio_decode, (int id, const char* bytes, int size, const char* path), {
    var audio = Module.deepnibAudio;
    var name = UTF8ToString(path);
    audio.context.decodeAudioData(HEAPU8.slice(bytes, bytes + size).buffer)
        .then(
            function(buffer) {
                // The closure holds the audio object it began with, so a decode that ends after a
                // close and a new open cannot put its buffer under an id of the new one.
                audio.buffers[id] = buffer;
                audio.startAll();
            },
            function(error) { console.warn("deepnib: cannot decode " + name + ": " + error); });
});

// Unlike a loop, a one-shot is not remembered: if its clip is still decoding, it is dropped.
EM_JS(void, dn_audio_play, (int id, float volume), {
    var audio = Module.deepnibAudio;
    var buffer = audio.buffers[id];
    if (buffer && audio.context.state == "running") audio.play(buffer, volume, false);
});

EM_JS(void, dn_audio_loop, (int music, int id, float volume), {
    var audio = Module.deepnibAudio;
    var slot = music ? audio.slots.music : audio.slots.loop;
    slot.wanted = {id : id, volume : volume};
    audio.start(slot);
});

EM_JS(void, dn_audio_stop_loop, (int music, float fade), {
    var audio = Module.deepnibAudio;
    audio.stop(music ? audio.slots.music : audio.slots.loop, fade);
});

EM_JS(int, dn_audio_state, (), {
    var audio = Module.deepnibAudio;
    if (!audio) return 0;
    return [ "suspended", "running", "closed" ].indexOf(audio.context.state) + 1;
});

namespace dn {

namespace {
// 16 * 1,048,576 = 16,777,216 bytes, which also keeps the size within the int passed to
// dn_audio_decode.
constexpr std::size_t kMaxClipBytes = 16u << 20;
}  // namespace

WebAudioBackend::~WebAudioBackend() {
    Close();
}

bool WebAudioBackend::Open() {
    open_ = dn_audio_open() != 0;
    SetAudioBackend(this);
    if (!open_) DN_INFO("audio: this browser has no Web Audio; the game runs silently");
    return open_;
}

// A second call, such as the destructor's after an explicit Close, finds open_ false and leaves
// the page alone. The clip ids must go as well, since the decoded buffers they name belong to the
// closed page object.
void WebAudioBackend::Close() {
    if (open_) {
        dn_audio_close();
        SetAudioBackend(nullptr);
    }
    open_ = false;
    loopKey_.clear();
    clips_.clear();
}

void WebAudioBackend::SetPaused(bool paused) {
    if (open_) dn_audio_pause(paused);
}

int WebAudioBackend::Clip(const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    std::string bytes, reason;
    int id = -1;
    if (ReadTextFile(path, kMaxClipBytes, bytes, reason) == ReadStatus::Ok) {
        // The map's size serves as the next id. Unreadable clips take an entry too, so after one
        // good and one bad clip the next id is 2, and no id is given twice.
        id = int(clips_.size());
        dn_audio_decode(id, bytes.data(), int(bytes.size()), path.c_str());
    } else {
        DN_WARN("audio: cannot read %s (%s); it stays silent", path.c_str(), reason.c_str());
    }
    // A failure is stored as -1, so the file is not read again and the warning is logged once per
    // path until Close.
    clips_.emplace(path, id);
    return id;
}

void WebAudioBackend::PlayOneShot(const AudioClip& clip, float volume) {
    if (!open_) return;
    if (const int id = Clip(clip.path); id >= 0) dn_audio_play(id, volume);
}

void WebAudioBackend::StartLoop(std::string_view key, const AudioClip& clip, float volume) {
    if (!open_) return;
    const int id = Clip(clip.path);
    if (id < 0) return;  // a clip that cannot load leaves the old loop (if any) sounding under its key
    // Set even if the clip is still decoding, so that StopLoop with this key can cancel the loop
    // before it is heard.
    loopKey_.assign(key);
    dn_audio_loop(0, id, volume);
}

void WebAudioBackend::StopLoop(std::string_view key) {
    // Only the key of the latest loop may stop it. A late stop for a loop already replaced by
    // another leaves the new one playing.
    if (!open_ || loopKey_.empty() || key != loopKey_) return;
    loopKey_.clear();
    dn_audio_stop_loop(0, kLoopFadeSeconds);
}

void WebAudioBackend::StartMusic(const AudioClip& clip, float volume) {
    if (!open_) return;
    if (const int id = Clip(clip.path); id >= 0) dn_audio_loop(1, id, volume);
}

void WebAudioBackend::StopMusic() {
    if (open_) dn_audio_stop_loop(1, kLoopFadeSeconds);
}

std::string WebAudioBackend::ContextState() {
    static const char* const kNames[] = {"none", "suspended", "running", "closed"};
    // The page returns the state's place in its list plus one: "running" is at 1, giving 2 and
    // kNames[2]. A state not in the list gives -1 + 1 = 0, "none".
    const int state = dn_audio_state();
    return kNames[state >= 0 && state <= 3 ? state : 0];
}

}  // namespace dn
