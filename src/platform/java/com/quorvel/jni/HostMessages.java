package com.quorvel.jni;

// The host's message queue as Java sees it: one text for a named method on a named scene node,
// delivered later on the engine's main thread. Safe from any thread.
public final class HostMessages {
    private HostMessages() {}

    public static native void post(String node, String method, String text);
}
