namespace SharedLibary { static class Copy { public const string Name = "old"; } }
