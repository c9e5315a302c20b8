package com.getui;

import com.quorvel.host.HostScript;

// Stand-in of the push SDK's bridge. On initPush it registers with the scripted client id
// ("push.clientId") and then delivers the scripted payload messages "push.payload.0", ... .
public class GTPushBridge {
    private static GTPushBridge instance;
    private boolean pushOn = true;

    private GTPushBridge() {}

    public static synchronized GTPushBridge getInstance() {
        if (HostScript.getBool("push.broken", false)) throw new IllegalStateException("push SDK not available");
        if (instance == null) instance = new GTPushBridge();
        return instance;
    }

    public void initPush(String gameObject) {
        HostScript.record("initPush(" + gameObject + ")");
        HostScript.answer(gameObject, "onReceiveClientId", HostScript.get("push.clientId", "standin-client-0001"));
        for (int i = 0;; i++) {
            String payload = HostScript.get("push.payload." + i, null);
            if (payload == null) break;
            HostScript.answer(gameObject, "onReceiveMessage", payload);
        }
    }

    public void setPushMode(boolean turnOn) { HostScript.record("setPushMode(" + turnOn + ")"); }
    public String getVersion() { HostScript.record("getVersion"); return HostScript.get("push.version", "standin-1.0"); }
    public String getClientId() { HostScript.record("getClientId"); return HostScript.get("push.clientId", "standin-client-0001"); }
    public boolean isPushTurnOn() { HostScript.record("isPushTurnOn"); return pushOn; }
    public void turnOnPush() { HostScript.record("turnOnPush"); pushOn = true; }
    public void turnOffPush() { HostScript.record("turnOffPush"); pushOn = false; }
    public int setTag(String tags) { HostScript.record("setTag(" + tags + ")"); return HostScript.getInt("push.setTag", 0); }
    public boolean bindAlias(String alias) { HostScript.record("bindAlias(" + alias + ")"); return HostScript.getBool("push.alias", true); }
    public boolean unBindAlias(String alias) { HostScript.record("unBindAlias(" + alias + ")"); return HostScript.getBool("push.alias", true); }
}
