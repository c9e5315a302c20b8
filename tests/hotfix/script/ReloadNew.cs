namespace SharedLibary { static class Copy { public static readonly string Name = "new"; } }
