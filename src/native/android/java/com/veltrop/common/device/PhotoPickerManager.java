package com.veltrop.common.device;

import android.app.Activity;
import com.quorvel.host.HostScript;

// Stand-in of the photo picker: answers with the scripted paths ("picker.paths", joined by ";")
// and reason ("picker.reason"; without one, selected when paths were given, else cancelled).
public class PhotoPickerManager {
    private static PhotoPickerManager instance;

    private PhotoPickerManager() {}

    public static synchronized PhotoPickerManager getInstance(Activity activity) {
        if (activity == null) throw new IllegalArgumentException("no activity");
        if (instance == null) instance = new PhotoPickerManager();
        return instance;
    }

    public boolean isCameraSupported() {
        HostScript.record("isCameraSupported");
        return HostScript.getBool("picker.camera", true);
    }

    public void PickImage(int source, float scale) {
        HostScript.record("PickImage(" + source + "," + scale + ")");
        String paths = HostScript.get("picker.paths", "");
        String reason = HostScript.get("picker.reason", paths.isEmpty() ? "pick-image-cancelled" : "pick-image-selected");
        HostScript.say("photo picker (source " + source + ") -> " + reason + " " + paths);
        HostScript.answer("NativePlugins", "PickImageFinished",
                "{" + HostScript.quote("image-path") + ":" + HostScript.quote(paths) + ","
                        + HostScript.quote("finish-reason") + ":" + HostScript.quote(reason) + "}");
    }
}
