// Marks the copy of the test hot-fix assembly that is placed in the downloaded folder.
namespace SharedLibary { public static class Build { public const string Copy = "downloaded"; } }
