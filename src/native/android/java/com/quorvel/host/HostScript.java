package com.quorvel.host;

import com.quorvel.jni.HostMessages;
import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.util.ArrayList;
import java.util.List;
import java.util.Properties;

// What the stand-in host answers. Tests set keys through set(); a run reads them from the
// properties file named by QUORVEL_ANDROID_HOST_SCRIPT. Every host call is journaled, so tests can
// see what reached the host.
public final class HostScript {
    private static final Properties answers = new Properties();
    private static final List<String> journal = new ArrayList<>();
    private static boolean loaded;

    private HostScript() {}

    private static synchronized void load() {
        if (loaded) return;
        loaded = true;
        String file = System.getenv("QUORVEL_ANDROID_HOST_SCRIPT");
        if (file == null || file.isEmpty()) return;
        // As UTF-8: Properties.load of a byte stream would read Latin-1 and garble every Chinese text.
        try (InputStream in = new FileInputStream(file)) {
            answers.load(new java.io.InputStreamReader(in, java.nio.charset.StandardCharsets.UTF_8));
        } catch (IOException e) {
            System.err.println("[android-host] cannot read " + file + ": " + e);
        }
    }

    public static synchronized void set(String key, String value) {
        load();
        if (value == null) answers.remove(key); else answers.setProperty(key, value);
    }

    public static synchronized void clear() {
        loaded = true;
        answers.clear();
        journal.clear();
    }

    public static synchronized String get(String key, String fallback) {
        load();
        return answers.getProperty(key, fallback);
    }

    public static int getInt(String key, int fallback) {
        try {
            return Integer.parseInt(get(key, Integer.toString(fallback)).trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    public static boolean getBool(String key, boolean fallback) {
        return Boolean.parseBoolean(get(key, Boolean.toString(fallback)).trim());
    }

    public static synchronized void record(String call) { journal.add(call); }

    // The calls since the last read, joined by newlines.
    public static synchronized String journal() {
        String out = String.join("\n", journal);
        journal.clear();
        return out;
    }

    // Answers go out as host messages, which the engine delivers on a later frame.
    public static void answer(String node, String method, String text) {
        record("-> " + node + "." + method + "(" + text + ")");
        HostMessages.post(node, method, text);
    }

    public static void say(String line) {
        if (getBool("host.quiet", false)) return;
        System.out.println("[android-host] " + line);
        System.out.flush();
    }
}
