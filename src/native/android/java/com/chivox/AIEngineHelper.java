package com.chivox;

import com.quorvel.host.HostScript;
import com.quorvel.host.Json;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import javax.sound.sampled.AudioFileFormat;
import javax.sound.sampled.AudioFormat;
import javax.sound.sampled.AudioInputStream;
import javax.sound.sampled.AudioSystem;
import javax.sound.sampled.TargetDataLine;

// Stand-in of the speech-evaluation helper. Start-up answers "chivox.init" (default 1).
//
// An evaluation records real audio: the WAV file named by "chivox.wav" when set, else the
// microphone (Java's sound API, 16 kHz mono). While it records, intermediate answers
// {"eof":0,"volume":v} (v the level 0..1 of each fifth of a second) go to the handler; at
// ChivoxStop the recording is written to the record file ("chivox.recordFile", else
// chivox_record_<pid>.wav in the temporary folder), and a thread of its own asks the scorer that
// the shell handed over (SetScorer) for the final answer on that file and the request's "refText",
// {"eof":1,"refText":..,"recordFile":..,"result":{...}} or an error answer, and posts it. An answer
// whose evaluation was replaced (a new start, a delete) meanwhile is dropped. Without an audio
// source the start answers {"eof":1,"errId":60001,"error":..} at once and returns -1; an
// unreadable file gives errId 60002.
//
// Scripted answers stay for CI: when "chivox.result.0", "chivox.result.1", ... are set, a start
// answers them at once, in order, and records nothing.
public class AIEngineHelper {
    public interface VolumeListener {
        void onData(float volume);
    }

    // Scores a record file against the reference text; gives the final answer's JSON.
    public interface Scorer {
        String score(String recordFile, String refText);
    }

    static final int NO_SOURCE = 60001, BAD_AUDIO = 60002;
    static final int MIC_RATE = 16000;
    static final int MAX_SECONDS = 120;

    private static AIEngineHelper instance;
    private VolumeListener volumeListener;
    private volatile Scorer scorer;
    private int evaluation;  // counts starts and deletes: a late answer of an earlier one is dropped
    private volatile boolean recording;
    private String refText;
    private float[] samples;  // a file's audio
    private int sampleRate;
    private Thread micThread;
    private final ByteArrayOutputStream micBytes = new ByteArrayOutputStream();

    private AIEngineHelper() {}

    public static synchronized AIEngineHelper getInstance() {
        if (instance == null) instance = new AIEngineHelper();
        return instance;
    }

    public void SetVolumeListener(VolumeListener listener) {
        HostScript.record("SetVolumeListener");
        volumeListener = listener;
    }

    public void SetScorer(Scorer scorer) {
        HostScript.record("SetScorer");
        this.scorer = scorer;
    }

    public void ChivoxNew(String jsonConfig) {
        HostScript.record("ChivoxNew(" + jsonConfig + ")");
        HostScript.answer("NativePlugins", "OnChivoxInitComplete", HostScript.get("chivox.init", "1"));
    }

    public synchronized int ChivoxStart(String jsonParam) {
        HostScript.record("ChivoxStart(" + jsonParam + ")");
        ++evaluation;
        if (HostScript.get("chivox.result.0", null) != null) {
            recording = true;
            for (int i = 0;; i++) {
                String result = HostScript.get("chivox.result." + i, null);
                if (result == null) break;
                HostScript.say("speech evaluation answer " + result);
                HostScript.answer("NativePlugins", "OnChivoxMessageReceived", result);
            }
            return HostScript.getInt("chivox.start", 0);
        }
        StopMicrophone();
        refText = Json.stringMember(jsonParam, "refText");
        samples = null;
        String wav = HostScript.get("chivox.wav", null);
        if (wav != null && !wav.isEmpty()) {
            try {
                ReadWav(new File(wav));
            } catch (Exception e) {
                return Fail(BAD_AUDIO, "cannot read " + wav + ": " + e.getMessage());
            }
            recording = true;
            // The file stands for what a microphone would have heard: its levels come as it "plays".
            int step = Math.max(1, sampleRate / 5);
            for (int at = 0, n = 0; at < samples.length && n < MAX_SECONDS * 5; at += step, ++n) Volume(samples, at, Math.min(samples.length, at + step));
            return 0;
        }
        try {
            StartMicrophone();
        } catch (Exception e) {
            return Fail(NO_SOURCE, "no microphone (" + e.getMessage() + ") and no chivox.wav set");
        }
        recording = true;
        return 0;
    }

    public synchronized int ChivoxStop() {
        HostScript.record("ChivoxStop");
        if (!recording) return HostScript.getInt("chivox.stop", 0);
        recording = false;
        if (HostScript.get("chivox.result.0", null) != null) return HostScript.getInt("chivox.stop", 0);
        if (samples == null) {
            StopMicrophone();
            byte[] pcm = micBytes.toByteArray();
            samples = new float[pcm.length / 2];
            for (int i = 0; i < samples.length; ++i) samples[i] = (short) ((pcm[2 * i] & 0xff) | (pcm[2 * i + 1] << 8)) / 32768f;
            sampleRate = MIC_RATE;
        }
        String file = GetRecordFileName();
        try {
            WriteWav(new File(file));
        } catch (Exception e) {
            Fail(BAD_AUDIO, "cannot write " + file + ": " + e.getMessage());
            return -1;
        }
        Score(file, refText, evaluation);
        return 0;
    }

    // Scoring takes a while (the first time the model loads): the caller's thread goes on.
    private void Score(String file, String text, int which) {
        Thread thread = new Thread(() -> {
            Scorer asked = scorer;
            String answer;
            try {
                if (asked == null) throw new IllegalStateException("no scorer was handed over (SetScorer)");
                answer = asked.score(file, text == null ? "" : text);
            } catch (RuntimeException e) {
                answer = "{\"eof\":1,\"errId\":" + BAD_AUDIO + ",\"error\":" + Json.quoted("cannot score " + file + ": " + e.getMessage()) + "}";
            }
            synchronized (this) {
                if (which != evaluation) return;
            }
            HostScript.say("speech evaluation answer " + answer);
            HostScript.answer("NativePlugins", "OnChivoxMessageReceived", answer);
        }, "chivox-scoring");
        thread.setDaemon(true);
        thread.start();
    }

    public String GetRecordFileName() {
        HostScript.record("GetRecordFileName");
        return HostScript.get("chivox.recordFile",
                              System.getProperty("java.io.tmpdir") + "/chivox_record_" + ProcessHandle.current().pid() + ".wav");
    }

    public synchronized int ChivoxDelete() {
        HostScript.record("ChivoxDelete");
        ++evaluation;
        StopMicrophone();
        recording = false;
        return HostScript.getInt("chivox.delete", 0);
    }

    public int IsRecording() {
        HostScript.record("IsRecording");
        return HostScript.getInt("chivox.recording", recording ? 1 : 0);
    }

    private int Fail(int id, String why) {
        recording = false;
        String answer = "{\"eof\":1,\"errId\":" + id + ",\"error\":" + Json.quoted(why) + "}";
        HostScript.say("speech evaluation answer " + answer);
        HostScript.answer("NativePlugins", "OnChivoxMessageReceived", answer);
        return -1;
    }

    private void Volume(float[] audio, int from, int to) {
        double peak = 0;
        for (int i = from; i < to; ++i) peak = Math.max(peak, Math.abs(audio[i]));
        float volume = (float) Math.min(1, peak);
        if (volumeListener != null) volumeListener.onData(volume);
        HostScript.answer("NativePlugins", "OnChivoxMessageReceived",
                          String.format(java.util.Locale.ROOT, "{\"eof\":0,\"volume\":%.2f}", volume));
    }

    // Any WAV the sound API reads, as mono 16-bit samples; at most MAX_SECONDS.
    private void ReadWav(File file) throws Exception {
        try (AudioInputStream source = AudioSystem.getAudioInputStream(file)) {
            AudioFormat in = source.getFormat();
            float rate = in.getSampleRate();
            if (!(rate >= 4000 && rate <= 192000)) throw new IllegalArgumentException("sample rate " + rate);
            AudioFormat pcm = new AudioFormat(AudioFormat.Encoding.PCM_SIGNED, rate, 16, in.getChannels(), 2 * in.getChannels(), rate, false);
            try (AudioInputStream decoded = AudioSystem.getAudioInputStream(pcm, source)) {
                int channels = Math.max(1, in.getChannels());
                long limit = (long) rate * MAX_SECONDS * 2 * channels;
                byte[] bytes = decoded.readNBytes((int) Math.min(limit, Integer.MAX_VALUE - 8));
                int frames = bytes.length / (2 * channels);
                samples = new float[frames];
                for (int f = 0; f < frames; ++f) {
                    float sum = 0;
                    for (int c = 0; c < channels; ++c) {
                        int at = 2 * (f * channels + c);
                        sum += (short) ((bytes[at] & 0xff) | (bytes[at + 1] << 8)) / 32768f;
                    }
                    samples[f] = sum / channels;
                }
                sampleRate = Math.round(rate);
            }
        }
    }

    private void WriteWav(File file) throws Exception {
        byte[] pcm = new byte[samples.length * 2];
        for (int i = 0; i < samples.length; ++i) {
            int v = Math.max(-32768, Math.min(32767, Math.round(samples[i] * 32768f)));
            pcm[2 * i] = (byte) v;
            pcm[2 * i + 1] = (byte) (v >> 8);
        }
        AudioFormat format = new AudioFormat(sampleRate, 16, 1, true, false);
        File parent = file.getAbsoluteFile().getParentFile();
        if (parent != null) parent.mkdirs();
        try (AudioInputStream stream = new AudioInputStream(new ByteArrayInputStream(pcm), format, samples.length)) {
            AudioSystem.write(stream, AudioFileFormat.Type.WAVE, file);
        }
    }

    private void StartMicrophone() throws Exception {
        AudioFormat format = new AudioFormat(MIC_RATE, 16, 1, true, false);
        TargetDataLine line = AudioSystem.getTargetDataLine(format);
        line.open(format);
        line.start();
        micBytes.reset();
        micThread = new Thread(() -> {
            byte[] chunk = new byte[MIC_RATE * 2 / 5];
            float[] levels = new float[chunk.length / 2];
            try {
                while (recording && micBytes.size() < MIC_RATE * 2 * MAX_SECONDS) {
                    int n = line.read(chunk, 0, chunk.length);
                    if (n <= 0) break;
                    synchronized (micBytes) { micBytes.write(chunk, 0, n); }
                    for (int i = 0; i < n / 2; ++i) levels[i] = (short) ((chunk[2 * i] & 0xff) | (chunk[2 * i + 1] << 8)) / 32768f;
                    Volume(levels, 0, n / 2);
                }
            } finally {
                line.stop();
                line.close();
            }
        }, "chivox-microphone");
        micThread.setDaemon(true);
        micThread.start();
    }

    private void StopMicrophone() {
        Thread thread = micThread;
        micThread = null;
        if (thread == null) return;
        boolean was = recording;
        recording = false;
        try {
            thread.join(2000);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
        recording = was;
    }
}
