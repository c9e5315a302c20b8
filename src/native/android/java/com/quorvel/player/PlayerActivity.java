package com.quorvel.player;

import android.app.Activity;

// The engine's player activity: the one running activity of the app.
public class PlayerActivity extends Activity {
    public static Activity currentActivity = new PlayerActivity();
}
