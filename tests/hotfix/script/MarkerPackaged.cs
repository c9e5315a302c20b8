// Marks the copy of the test hot-fix assembly that is placed among the packaged files.
namespace SharedLibary { public static class Build { public const string Copy = "packaged"; } }
