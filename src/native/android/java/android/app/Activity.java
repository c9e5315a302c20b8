package android.app;

// The little of Android's activity that the host classes take as their context.
public class Activity {
    public String getPackageName() { return "com.quorvel.app"; }
}
