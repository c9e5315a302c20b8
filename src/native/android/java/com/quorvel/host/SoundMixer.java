package com.quorvel.host;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.util.concurrent.TimeUnit;

// The machine's mixer as the host reads it: the default output's mute through the sound server's
// command-line client (PulseAudio, or PipeWire's pulse server, both answer "pactl"). Any doubt is
// UNKNOWN, never "not muted": no client, no server, a hung server, an answer not understood.
public final class SoundMixer {
    public static final int UNKNOWN = -1, UNMUTED = 0, MUTED = 1;
    // A sound server that does not answer in this time is taken as absent.
    private static final long ANSWER_SECONDS = 3;
    private static final int MOST_OUTPUT = 4096;

    private SoundMixer() {}

    // `client` is the pactl to run (a name on PATH or a path).
    public static int defaultSinkMute(String client) {
        ProcessBuilder builder = new ProcessBuilder(client, "get-sink-mute", "@DEFAULT_SINK@");
        builder.redirectErrorStream(true);
        // Its words are translated otherwise.
        builder.environment().put("LC_ALL", "C");
        Process process;
        try {
            process = builder.start();
        } catch (IOException e) {
            return UNKNOWN;
        }
        try {
            process.getOutputStream().close();
            // Its answer is a line, well within the pipe's buffer: wait first, so a hung server
            // cannot hold the caller past the time-out.
            if (!process.waitFor(ANSWER_SECONDS, TimeUnit.SECONDS) || process.exitValue() != 0) return UNKNOWN;
            return parse(readBounded(process.getInputStream()));
        } catch (IOException e) {
            return UNKNOWN;
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return UNKNOWN;
        } finally {
            process.destroyForcibly();
        }
    }

    // "Mute: yes" / "Mute: no", as pactl prints it in the C locale.
    static int parse(String answer) {
        for (String line : answer.split("\n")) {
            String t = line.trim();
            if (!t.startsWith("Mute:")) continue;
            String value = t.substring(5).trim();
            if (value.equals("yes")) return MUTED;
            if (value.equals("no")) return UNMUTED;
        }
        return UNKNOWN;
    }

    private static String readBounded(InputStream in) throws IOException {
        byte[] bytes = in.readNBytes(MOST_OUTPUT);
        return new String(bytes, StandardCharsets.UTF_8);
    }
}
