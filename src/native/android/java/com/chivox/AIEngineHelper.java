package com.chivox;

import com.quorvel.host.HostScript;

// Stand-in of the speech-evaluation helper. Start-up answers "chivox.init" (default 1); each start
// answers the scripted results "chivox.result.0", "chivox.result.1", ... in order.
public class AIEngineHelper {
    public interface VolumeListener {
        void onData(float volume);
    }

    private static AIEngineHelper instance;
    private VolumeListener volumeListener;
    private boolean recording;

    private AIEngineHelper() {}

    public static synchronized AIEngineHelper getInstance() {
        if (instance == null) instance = new AIEngineHelper();
        return instance;
    }

    public void SetVolumeListener(VolumeListener listener) {
        HostScript.record("SetVolumeListener");
        volumeListener = listener;
    }

    public void ChivoxNew(String jsonConfig) {
        HostScript.record("ChivoxNew(" + jsonConfig + ")");
        HostScript.answer("NativePlugins", "OnChivoxInitComplete", HostScript.get("chivox.init", "1"));
    }

    public int ChivoxStart(String jsonParam) {
        HostScript.record("ChivoxStart(" + jsonParam + ")");
        recording = true;
        if (volumeListener != null) volumeListener.onData(0.5f);
        for (int i = 0;; i++) {
            String result = HostScript.get("chivox.result." + i, i == 0 ? "{\"result\":{\"overall\":86}}" : null);
            if (result == null) break;
            HostScript.say("speech evaluation answer " + result);
            HostScript.answer("NativePlugins", "OnChivoxMessageReceived", result);
        }
        return HostScript.getInt("chivox.start", 0);
    }

    public int ChivoxStop() {
        HostScript.record("ChivoxStop");
        recording = false;
        return HostScript.getInt("chivox.stop", 0);
    }

    public String GetRecordFileName() {
        HostScript.record("GetRecordFileName");
        return HostScript.get("chivox.recordFile", System.getProperty("java.io.tmpdir") + "/chivox_record.wav");
    }

    public int ChivoxDelete() {
        HostScript.record("ChivoxDelete");
        return HostScript.getInt("chivox.delete", 0);
    }

    public int IsRecording() {
        HostScript.record("IsRecording");
        return HostScript.getInt("chivox.recording", recording ? 1 : 0);
    }
}
